// const_fold: prints a table of quadruples (the built-in one, or the one
// CONST_FOLD_TABLE names), folds every record whose operands are both
// integer literals into its computed value, and prints the table again;
// with CONST_FOLD_EXPLAIN, says on standard error what it did with each
// record and why.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "environment.h"
#include "fold_explain.h"
#include "quadruple.h"
#include "table_file.h"
#include "stdout_check.h"

// Every value from -99999999 to 999999999 fits in the nine characters of
// result; a value outside leaves its record unfolded.
static const long long LOWEST_RESULT = -99999999;
static const long long HIGHEST_RESULT = 999999999;

void printQuadruples(const Quadruple *table, int count)
{
    for (int i = 0; i < count; i++) {
        printf("%s %s %s %s\n", table[i].op, table[i].operand1, table[i].operand2,
               table[i].result);
        // On a terminal each line is a write: the first that fails ends the program.
        check_stdout_now();
    }
}

static int isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

int isNumber(const char *text)
{
    // Compared as unsigned bytes: 0x80-0xFF are never digits.
    for (const unsigned char *c = (const unsigned char *)text; *c != '\0'; c++)
        if (!isDigit(*c) && *c != '-')
            return 0;
    return 1;
}

// The field holds at most nine characters, so the value cannot overflow,
// and no byte past the field is read.
long long operandValue(const char *field, size_t width)
{
    size_t i = 0;
    bool negative = field[0] == '-';
    if (negative)
        i = 1;
    long long value = 0;
    for (; i < width && isDigit((unsigned char)field[i]); i++)
        value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

FoldVerdict foldVerdict(const Quadruple *q, long long *value)
{
    if (!isNumber(q->operand1))
        return OPERAND1_NOT_NUMBER;
    if (!isNumber(q->operand2))
        return OPERAND2_NOT_NUMBER;
    long long a = operandValue(q->operand1, sizeof q->operand1);
    long long b = operandValue(q->operand2, sizeof q->operand2);

    // Operands of nine characters at most: no sum, difference or product
    // overflows a long long.
    if (strcmp(q->op, "+") == 0)
        *value = a + b;
    else if (strcmp(q->op, "-") == 0)
        *value = a - b;
    else if (strcmp(q->op, "*") == 0)
        *value = a * b;
    else if (strcmp(q->op, "/") != 0)
        return NOT_AN_OPERATOR;
    else if (b == 0)
        return DIVISION_BY_ZERO;
    else
        *value = a / b;  // truncated toward zero
    if (*value < LOWEST_RESULT || *value > HIGHEST_RESULT)
        return RESULT_TOO_LONG;
    return FOLDED;
}

void foldConstant(Quadruple *q)
{
    long long value;
    if (foldVerdict(q, &value) != FOLDED)
        return;
    snprintf(q->result, sizeof q->result, "%d", (int)value);
    snprintf(q->op, sizeof q->op, "%s", "=");
    q->operand1[0] = '\0';
    q->operand2[0] = '\0';
}

void applyConstantFolding(Quadruple *table, int count)
{
    for (int i = 0; i < count; i++)
        foldConstant(&table[i]);
}

int main(int, char **)
{
    check_stdout_at_exit("const_fold");

    Quadruple table[] = {
        {"+", "2", "3", "t1"},
        {"*", "t1", "4", "t2"},
        {"+", "t2", "5", "t3"},
        {"-", "10", "3", "t4"},
        {"*", "t3", "t4", "result"},
    };
    // The built-in table fills the table's room; one read from a file may
    // fill less of it.
    const int room = sizeof table / sizeof table[0];
    int count = room;

    const char *table_file = getenv("CONST_FOLD_TABLE");
    if (table_file != nullptr && table_file[0] != '\0') {
        count = loadTable(table_file, table, room, stderr);
        if (count < 0)
            return 2;
    }
    // Explaining needs the records as they were before the pass.
    bool explaining = environment_asks("CONST_FOLD_EXPLAIN");
    Quadruple before[room];
    if (explaining)
        memcpy(before, table, sizeof table);

    printf("Before Constant Folding:\n");
    check_stdout_now();
    printQuadruples(table, count);
    applyConstantFolding(table, count);
    printf("\nAfter Constant Folding:\n");
    check_stdout_now();
    printQuadruples(table, count);

    if (explaining) {
        // The tables first, then the explanation, also when both streams
        // go to one place.
        fflush(stdout);
        check_stdout_now();
        explainFolding(stderr, before, count);
    }
    return 0;
}
