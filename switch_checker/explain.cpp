// switch_checker's diagnostics: where the explaining scanner stands, how a
// token is named for a person, and the message with its source line.
#include "explain.h"

#include <cstdlib>
#include <cstring>

#include "escape.h"
#include "explain/sc_file.tab.hpp"
#include "platform.h"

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

// Writes a token of the grammar the way a person reads it: the end of the
// input in words, identifier and number as the grammar calls them, a
// character token as bison names it, in single quotes ('('), and any other
// name of the grammar in double quotes ("case", "<=").
void print_token_name(FILE *out, const grammar_token &token)
{
    if (token.role == END_OF_INPUT)
        fputs("end of input", out);
    else if (token.role == IDENTIFIER_TOKEN || token.role == NUMBER_TOKEN || token.name[0] == '\'')
        fputs(token.name, out);
    else
        fprintf(out, "\"%s\"", token.name);
}

// Writes what comes before item `index` of a list of `items` expected tokens.
void print_item_start(int index, int items)
{
    fputs(index == 0 ? ", expecting " : index == items - 1 ? " or " : ", ", stderr);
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
    long count = platform_read_at(seekable_fd, line, sizeof line, at.line_start);
    if (count < 0)
        return;
    const char *end = (const char *)memchr(line, '\n', (size_t)count);
    if (end == nullptr && count == (long)sizeof line)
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
    if (platform_is_regular_file(fileno(input)))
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

void explain_syntax_error(const grammar_token &found, const grammar_token expected[], int count,
                          int operator_count)
{
    if (!explaining)
        return;
    bool at_end = found.role == END_OF_INPUT;
    bool nul = at_end && last_match_is_nul();
    // The end of the input stands after the last byte; any token where it begins.
    const place &at = at_end && !nul ? next_match : last_match;
    const char *note = nullptr;

    print_location(at);
    fputs("syntax error: unexpected ", stderr);
    if (nul) {
        fputs("NUL byte '\\0'", stderr);
        note = "a NUL byte ends the input: nothing after it is read";
    } else if (found.role == UNKNOWN_BYTE) {
        print_byte(stderr, (unsigned char)last_text[0]);
        note = byte_note((unsigned char)last_text[0]);
    } else if (found.role == IDENTIFIER_TOKEN) {
        fprintf(stderr, "%s \"", found.name);
        print_last_text(stderr);
        fputc('"', stderr);
    } else if (found.role == NUMBER_TOKEN) {
        fprintf(stderr, "%s ", found.name);
        print_last_text(stderr);
    } else {
        print_token_name(stderr, found);
    }

    // The expected tokens, in the parser's order; the binary operators come
    // last, as one item when all of them are there.
    int operators_seen = 0;
    for (int i = 0; i < count; i++)
        if (expected[i].binary_operator)
            operators_seen++;
    bool one_item = operators_seen > 0 && operators_seen == operator_count;
    int items = count - operators_seen + (one_item ? 1 : operators_seen);
    int shown = 0;
    for (int i = 0; i < count; i++)
        if (!expected[i].binary_operator) {
            print_item_start(shown++, items);
            print_token_name(stderr, expected[i]);
        }
    if (one_item) {
        print_item_start(shown++, items);
        fputs("an operator", stderr);
    } else {
        for (int i = 0; i < count; i++)
            if (expected[i].binary_operator) {
                print_item_start(shown++, items);
                print_token_name(stderr, expected[i]);
            }
    }
    fputc('\n', stderr);

    print_source_line(at);
    if (note != nullptr) {
        print_location(at);
        fprintf(stderr, "note: %s\n", note);
    }
}

void explain_stack_full(const char *message, int stack_entries)
{
    if (!explaining)
        return;
    print_location(last_match);
    fprintf(stderr, "%s: the parser's stack is full at its %d entries\n", message, stack_entries);
    print_source_line(last_match);
    // Each open head holds two entries, so about half the stack's entries
    // in heads fill it.
    print_location(last_match);
    fprintf(stderr, "note: each assignment head (an identifier and '=') still open holds two "
                    "entries until its right side ends, so one statement of about %d heads "
                    "fills the stack\n", stack_entries / 2);
}

void print_token_text(FILE *out, const struct token_text *value)
{
    fputs(value->text, out);
}
