// Reading a table of quadruples from a file, byte by byte: no line is
// held, so a line of any length, and any byte in it, is read safely; a
// field's bytes go straight into the record being built, and never past
// the field's width.

#include "table_file.h"

#include <cerrno>
#include <cstring>

#include "escape.h"

namespace {

const int FIELDS = 4;

// How a message names each field.
const char *const FIELD_NAMES[FIELDS] = {"the operator", "operand1", "operand2", "result"};

// Field `index` of `q`, and its width (terminating NUL included).
char *field(Quadruple *q, int index, size_t *width)
{
    char *const fields[FIELDS] = {q->op, q->operand1, q->operand2, q->result};
    const size_t widths[FIELDS] = {sizeof q->op, sizeof q->operand1, sizeof q->operand2,
                                   sizeof q->result};
    *width = widths[index];
    return fields[index];
}

struct Reading {
    const char *name;
    FILE *messages;
    long line;             // the line being read, from 1
    long column;           // of the byte just read, from 1; 0 before the first
    int fields;            // fields begun on this line
    long long length;      // bytes of the field being read; 0 between fields
    long field_column;     // where the field being read began
    long first_column;     // where the line's first field began
    long end_column;       // the column just past the last field ended
    bool line_reported;    // this line has its message: the rest is skipped
    Quadruple record;      // the record this line builds
    int records;           // lines that held a record, this one included
    int stored;            // records in the table
    int bad_lines;         // lines reported
    bool room_reported;    // a record beyond the room has been reported
    bool stopped;          // too many bad lines: reading ends
};

// Begins the message on the line being read at `column`, and counts the
// line as bad; or, after TABLE_MESSAGES of them, writes the note that more
// follow, stops the reading and returns false.
bool startMessage(Reading *r, long column)
{
    if (r->bad_lines == TABLE_MESSAGES) {
        fprintf(r->messages, "%s:%ld: note: more bad lines from here on; only the first %d"
                " are shown\n", r->name, r->line, TABLE_MESSAGES);
        r->stopped = true;
        return false;
    }
    r->bad_lines++;
    r->line_reported = true;
    fprintf(r->messages, "%s:%ld:%ld: error: ", r->name, r->line, column);
    return true;
}

// The field being read ends (at a blank or the line's end).
void endField(Reading *r)
{
    if (r->length == 0 || r->line_reported)
        return;
    size_t width;
    char *text = field(&r->record, r->fields - 1, &width);
    if (r->length >= (long long)width) {
        if (startMessage(r, r->field_column))
            fprintf(r->messages, "%s is %lld characters long; it holds at most %d\n",
                    FIELD_NAMES[r->fields - 1], r->length, (int)width - 1);
    } else {
        text[r->length] = '\0';
    }
    r->end_column = r->column;
    r->length = 0;
}

// One byte of a field, at the column just read.
void fieldByte(Reading *r, unsigned char byte)
{
    if (r->line_reported)
        return;
    if (r->length == 0) {
        if (r->fields == FIELDS) {
            if (startMessage(r, r->column))
                fprintf(r->messages, "more than %d fields; a record has %d: the operator,"
                        " operand1, operand2 and result\n", FIELDS, FIELDS);
            return;
        }
        r->fields++;
        r->field_column = r->column;
        if (r->fields == 1)
            r->first_column = r->column;
    }
    size_t width;
    char *text = field(&r->record, r->fields - 1, &width);
    if (r->length < (long long)width - 1)
        text[r->length] = (char)byte;
    r->length++;
}

void controlByte(Reading *r, unsigned char byte)
{
    if (r->line_reported)
        return;
    if (!startMessage(r, r->column))
        return;
    fprintf(r->messages, "the control byte \"");
    print_escaped_byte(r->messages, byte, '"');
    fprintf(r->messages, "\" cannot stand in a table: a field holds characters that print,"
            " and spaces or tabs separate the fields\n");
}

// The line ends: its record is checked and, when there is room, stored.
void endLine(Reading *r, Quadruple *table, int room)
{
    endField(r);
    bool has_record = r->fields > 0 || r->line_reported;
    if (has_record)
        r->records++;
    if (r->fields > 0 && r->fields < FIELDS && !r->line_reported) {
        if (startMessage(r, r->end_column))
            fprintf(r->messages, "%d field%s; a record has %d: the operator, operand1,"
                    " operand2 and result\n",
                    r->fields, r->fields == 1 ? "" : "s", FIELDS);
    }
    if (has_record && !r->line_reported && !r->stopped) {
        // A bad line counts as a record too: the learner meant it as one.
        if (r->records <= room) {
            table[r->stored++] = r->record;
        } else if (!r->room_reported) {
            r->room_reported = true;
            if (startMessage(r, r->first_column))
                fprintf(r->messages, "record %d does not fit: the table has room for %d"
                        " records\n", r->records, room);
        }
    }
    r->line++;
    r->column = 0;
    r->fields = 0;
    r->length = 0;
    r->end_column = 1;
    r->line_reported = false;
    memset(&r->record, 0, sizeof r->record);
}

}  // namespace

int readTable(FILE *in, const char *name, Quadruple *table, int room, FILE *messages)
{
    Reading r;
    memset(&r, 0, sizeof r);
    r.name = name;
    r.messages = messages;
    r.line = 1;
    r.end_column = 1;

    while (!r.stopped) {
        int c = getc(in);
        if (c == EOF) {
            if (ferror(in)) {
                int error = errno;
                fprintf(messages, "%s:%ld: error: cannot read the table: %s\n", name, r.line,
                        strerror(error));
                return -1;
            }
            if (r.column > 0) {
                r.column++;  // the end of the file ends the last line
                endLine(&r, table, room);
            }
            break;
        }
        r.column++;
        if (c == '\r') {
            // A carriage return just before a line feed, or at the end of
            // the file, is part of the line's end: a file written on Windows
            // reads as on any other system.
            int next = getc(in);
            if (next == '\n' || next == EOF) {
                if (next == EOF && ferror(in))
                    continue;  // the read error is reported above
                endLine(&r, table, room);
                if (next == EOF)
                    break;
                continue;
            }
            ungetc(next, in);
            controlByte(&r, (unsigned char)c);
        } else if (c == '\n') {
            endLine(&r, table, room);
        } else if (c == ' ' || c == '\t') {
            endField(&r);
        } else if (c < 0x20 || c == 0x7f) {
            controlByte(&r, (unsigned char)c);
        } else {
            fieldByte(&r, (unsigned char)c);
        }
    }
    return r.bad_lines > 0 || r.stopped ? -1 : r.stored;
}

int loadTable(const char *path, Quadruple *table, int room, FILE *messages)
{
    FILE *in = fopen(path, "rb");
    if (in == nullptr) {
        int error = errno;
        fprintf(messages, "%s: error: cannot open the table: %s\n", path, strerror(error));
        return -1;
    }
    int count = readTable(in, path, table, room, messages);
    fclose(in);
    return count;
}
