// Feeds arbitrary bytes to const_fold's table reader as the file that
// CONST_FOLD_TABLE names, in a table of the built-in room, and folds and
// explains what it reads, as `CONST_FOLD_EXPLAIN=1 CONST_FOLD_TABLE=FILE
// const_fold` does. Besides the sanitizers' findings, a fault is:
// - a count outside -1 to the room, or messages where a table was read
//   and none where it was refused, or a message line not naming the file;
// - a record read with a field that is empty, not terminated inside its
//   width, or holding a blank or a control byte;
// - a record whose fields are not the blank-separated words of its line,
//   taken here the plain way (every word, whatever its length);
// - a table that does not read back the same when printed as the program
//   prints it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fold_explain.h"
#include "quadruple.h"
#include "table_file.h"

namespace {

const int ROOM = 5;
FILE *nowhere;

int readBytes(const char *data, size_t size, Quadruple *table, char **messages)
{
    size_t messages_size;
    FILE *out = open_memstream(messages, &messages_size);
    FILE *in = size > 0 ? fmemopen((void *)data, size, "rb") : fopen("/dev/null", "rb");
    if (out == nullptr || in == nullptr)
        abort();
    int count = readTable(in, "t.txt", table, ROOM, out);
    fclose(in);
    fclose(out);
    return count;
}

void checkField(const char *field, size_t width)
{
    size_t length = strnlen(field, width);
    if (length == 0 || length == width)
        abort();
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)field[i];
        if (c <= 0x20 || c == 0x7f)
            abort();
    }
}

// Whether the records of a table that was read are the words of the
// non-blank lines of `data`, four to a line, in order.
bool sameWords(const char *data, size_t size, const Quadruple *table, int count)
{
    int record = 0;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && data[end] != '\n')
            end++;
        size_t line_end = end;
        if (line_end > at && data[line_end - 1] == '\r')
            line_end--;
        Quadruple q;
        memset(&q, 0, sizeof q);
        char *fields[4] = {q.op, q.operand1, q.operand2, q.result};
        int words = 0;
        for (size_t i = at; i < line_end;) {
            if (data[i] == ' ' || data[i] == '\t') {
                i++;
                continue;
            }
            size_t word = i;
            while (i < line_end && data[i] != ' ' && data[i] != '\t')
                i++;
            if (words == 4 || i - word >= (words == 0 ? sizeof q.op : sizeof q.result))
                return false;
            memcpy(fields[words++], data + word, i - word);
        }
        if (words != 0) {
            if (words != 4 || record == count || memcmp(&q, &table[record], sizeof q) != 0)
                return false;
            record++;
        }
        at = end + 1;
    }
    return record == count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    nowhere = fopen("/dev/null", "w");
    return nowhere == nullptr || freopen("/dev/null", "w", stdout) == nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Quadruple table[ROOM];
    memset(table, 0, sizeof table);
    char *messages = nullptr;
    int count = readBytes((const char *)data, size, table, &messages);
    if (count < -1 || count > ROOM || (count < 0) != (messages[0] != '\0'))
        abort();
    for (const char *line = messages; *line != '\0'; line = strchr(line, '\n') + 1) {
        if (strncmp(line, "t.txt:", 6) != 0 || strchr(line, '\n') == nullptr)
            abort();
    }
    free(messages);
    if (count < 0)
        return 0;

    if (!sameWords((const char *)data, size, table, count))
        abort();

    // The table printed as printQuadruples prints it reads back the same.
    char printed[ROOM * sizeof(Quadruple) + 1] = "";
    size_t at = 0;
    for (int i = 0; i < count; i++) {
        checkField(table[i].op, sizeof table[i].op);
        checkField(table[i].operand1, sizeof table[i].operand1);
        checkField(table[i].operand2, sizeof table[i].operand2);
        checkField(table[i].result, sizeof table[i].result);
        at += (size_t)snprintf(printed + at, sizeof printed - at, "%s %s %s %s\n", table[i].op,
                               table[i].operand1, table[i].operand2, table[i].result);
    }
    Quadruple again[ROOM];
    memset(again, 0, sizeof again);
    if (readBytes(printed, at, again, &messages) != count ||
        memcmp(again, table, (size_t)count * sizeof(Quadruple)) != 0)
        abort();
    free(messages);

    explainFolding(nowhere, table, count);
    applyConstantFolding(table, count);
    printQuadruples(table, count);
    return 0;
}
