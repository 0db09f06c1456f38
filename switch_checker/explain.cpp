// switch_checker's diagnostics: where the explaining scanner stands, how a
// token is named for a person, and the message with its source line.
#include "explain.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "escape.h"
#include "explain/sc_file.tab.hpp"

namespace {

// What the environment asked for, and the file being checked.
bool explaining;
bool tracing;
const char *checked_path = "";
int seekable_fd = -1;  // the file's descriptor when its lines can be read again

// A place in the input: 1-based line and column (a column counts bytes, a
// tab as one), and the byte offset of the line's first byte.
struct place {
    long line;
    long column;
    long long line_start;
};

place next_match = {1, 1, 0};  // where the scanner's next match begins
long long next_offset = 0;     // its byte offset

// The last match: the token that the parser holds when it reports.
place last_match = {1, 1, 0};
char last_text[48];
int last_length;

// The twelve binary operators, as the parser names them: listed as one
// item when all of them are expected.
const char *const operators[] = {"'+'", "'-'", "'*'", "'/'", "'<'", "'>'",
                                 "<=",  ">=",  "==",  "!=",  "||",  "&&"};
const int operator_count = sizeof operators / sizeof operators[0];

bool is_operator(const char *name)
{
    for (int i = 0; i < operator_count; i++)
        if (strcmp(name, operators[i]) == 0)
            return true;
    return false;
}

// Writes `byte` as a character token: 'x', or an escape for a byte that
// does not print (escape.h).
void print_byte(FILE *out, unsigned char byte)
{
    fputc('\'', out);
    print_escaped_byte(out, byte, '\'');
    fputc('\'', out);
}

// Writes the last match's text, cut after 40 bytes.
void print_last_text(FILE *out)
{
    int shown = last_length < 40 ? last_length : 40;
    fwrite(last_text, 1, (size_t)shown, out);
    if (last_length > shown)
        fputs("...", out);
}

// A few words on a byte that people put in by mistake, or none.
const char *byte_note(unsigned char byte)
{
    if (byte == '\r')
        return "a carriage return, as from CRLF line ends, is not whitespace here; "
               "convert the file first (tr -d '\\r')";
    if (byte >= 0x80)
        return "bytes from 0x80 up (UTF-8 text among them) belong to no token";
    if (byte == '_')
        return "names are letters and digits only; the underscore is not a letter";
    if (byte == '\'' || byte == '"')
        return "there are no character or string literals: a case label is a number";
    return nullptr;
}

// Writes a token as the parser names it, the way a person reads it: a
// keyword or a two-character operator in double quotes ("case", "<="), a
// character token in single quotes as the parser has it ('('), and the
// rest (identifier, number, end of input, an operator) in words.
void print_token_name(FILE *out, const char *name)
{
    if (strcmp(name, "end of file") == 0)
        fputs("end of input", out);
    else if (name[0] == '\'' || strcmp(name, "identifier") == 0 || strcmp(name, "number") == 0
             || strcmp(name, "an operator") == 0)
        fputs(name, out);
    else
        fprintf(out, "\"%s\"", name);
}

bool last_match_is_nul()
{
    return last_length == 1 && last_text[0] == '\0';
}

// Writes the source line of `at` with a caret under its column, when the
// line can be read again from the file and is not longer than the room
// kept for it; otherwise nothing.
void print_source_line(const place &at)
{
    if (seekable_fd < 0)
        return;
    char line[4096];
    ssize_t count = pread(seekable_fd, line, sizeof line, (off_t)at.line_start);
    if (count < 0)
        return;
    const char *end = (const char *)memchr(line, '\n', (size_t)count);
    if (end == nullptr && count == (ssize_t)sizeof line)
        return;
    long length = end != nullptr ? end - line : (long)count;
    if (length == 0 || at.column > length + 1)
        return;
    // Tabs stay tabs in both lines, so that the caret lines up whatever a
    // tab's width; a byte that does not print shows as '?'.
    fprintf(stderr, "%5ld | ", at.line);
    for (long i = 0; i < length; i++) {
        unsigned char byte = (unsigned char)line[i];
        fputc(byte == '\t' || (byte >= 0x20 && byte < 0x7F) ? byte : '?', stderr);
    }
    fputs("\n      | ", stderr);
    for (long i = 0; i < at.column - 1; i++)
        fputc(line[i] == '\t' ? '\t' : ' ', stderr);
    fputs("^\n", stderr);
}

void print_location(const place &at)
{
    fprintf(stderr, "%s:%ld:%ld: ", checked_path, at.line, at.column);
}

}  // namespace

bool start_explaining(const char *path, FILE *input)
{
    const char *explain = getenv("SWITCH_CHECKER_EXPLAIN");
    const char *trace = getenv("SWITCH_CHECKER_TRACE");
    explaining = explain != nullptr && explain[0] != '\0';
    tracing = trace != nullptr && trace[0] != '\0';
    if (!explaining && !tracing)
        return false;
    checked_path = path;
    next_match = last_match = {1, 1, 0};
    next_offset = 0;
    last_length = 0;
    seekable_fd = -1;
    struct stat info;
    if (fstat(fileno(input), &info) == 0 && S_ISREG(info.st_mode))
        seekable_fd = fileno(input);
    return true;
}

bool tracing_asked()
{
    return tracing;
}

void track_token(const char *text, int length)
{
    last_match = next_match;
    last_length = length;
    size_t kept = (size_t)length < sizeof last_text ? (size_t)length : sizeof last_text;
    memcpy(last_text, text, kept);

    explain_lloc.first_line = (int)next_match.line;
    explain_lloc.first_column = (int)next_match.column;
    for (int i = 0; i < length; i++) {
        if (text[i] == '\n') {
            next_match.line++;
            next_match.column = 1;
            next_match.line_start = next_offset + i + 1;
        } else {
            next_match.column++;
        }
    }
    next_offset += length;
    explain_lloc.last_line = (int)next_match.line;
    explain_lloc.last_column = (int)next_match.column;

    size_t room = sizeof explain_lval.text - 1;
    size_t copied = (size_t)length < room ? (size_t)length : room;
    memcpy(explain_lval.text, text, copied);
    explain_lval.text[copied] = '\0';
    if ((size_t)length > room)
        memcpy(explain_lval.text + room - 3, "...", 3);
}

void explain_syntax_error(bool at_end, bool unknown_byte, const char *token_name,
                          const char *const expected[], int count)
{
    if (!explaining)
        return;
    bool nul = at_end && last_match_is_nul();
    // The end of the input stands after the last byte; any token where it begins.
    const place &at = at_end && !nul ? next_match : last_match;
    const char *note = nullptr;

    print_location(at);
    fputs("syntax error: unexpected ", stderr);
    if (nul) {
        fputs("NUL byte '\\0'", stderr);
        note = "a NUL byte ends the input: nothing after it is read";
    } else if (at_end) {
        fputs("end of input", stderr);
    } else if (unknown_byte) {
        print_byte(stderr, (unsigned char)last_text[0]);
        note = byte_note((unsigned char)last_text[0]);
    } else if (strcmp(token_name, "identifier") == 0) {
        fputs("identifier \"", stderr);
        print_last_text(stderr);
        fputc('"', stderr);
    } else if (strcmp(token_name, "number") == 0) {
        fputs("number ", stderr);
        print_last_text(stderr);
    } else {
        print_token_name(stderr, token_name);
    }

    // The expected tokens, in the parser's order; the operators come last,
    // as one item when all twelve are there.
    const char *items[64];
    int items_count = 0, operators_seen = 0;
    for (int i = 0; i < count && items_count < 64; i++) {
        if (is_operator(expected[i]))
            operators_seen++;
        else
            items[items_count++] = expected[i];
    }
    if (operators_seen == operator_count)
        items[items_count++] = "an operator";
    else
        for (int i = 0; i < count && items_count < 64; i++)
            if (is_operator(expected[i]))
                items[items_count++] = expected[i];
    for (int i = 0; i < items_count; i++) {
        fputs(i == 0 ? ", expecting " : i == items_count - 1 ? " or " : ", ", stderr);
        print_token_name(stderr, items[i]);
    }
    fputc('\n', stderr);

    print_source_line(at);
    if (note != nullptr) {
        print_location(at);
        fprintf(stderr, "note: %s\n", note);
    }
}

void explain_other_error(const char *message)
{
    if (!explaining)
        return;
    bool exhausted = strcmp(message, "memory exhausted") == 0;
    print_location(last_match);
    fprintf(stderr, "%s%s\n", message,
            exhausted ? ": the parser's stack is full at its 10000 entries" : "");
    print_source_line(last_match);
    if (exhausted) {
        print_location(last_match);
        fputs("note: each assignment head (an identifier and '=') still open holds two "
              "entries until its right side ends, so one statement of about 5000 heads "
              "fills the stack\n", stderr);
    }
}

void print_token_text(FILE *out, const struct token_text *value)
{
    fputs(value->text, out);
}
