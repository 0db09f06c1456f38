// switch_checker's diagnostics: where the explaining scanner stands, how a
// token is named for a person, and the message with its source line.
#include "explain.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "escape.h"
#include "explain/sc_file.tab.hpp"
#include "lr_tables.h"
#include "platform.h"

namespace {

// What the environment asked for, and the file being checked.
bool explaining;
bool tracing;
bool showing_tree;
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

// The last bytes the scanner matched, for the source line of an input that
// cannot be read again (a pipe, a FIFO, a terminal): byte N of the input
// is recent[N % size] while N >= next_offset - size.
char recent[1 << 16];

// Writes `byte` as a character token: 'x', or an escape for a byte that
// does not print (escape.h).
void print_byte(FILE *out, unsigned char byte)
{
    fputc('\'', out);
    print_escaped_byte(out, byte, '\'');
    fputc('\'', out);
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

// Copies the line that begins at byte `line_start` into `line`, up to its
// newline: from the file when it can be read again, else from the recent
// bytes when the whole line is among them. Returns its length, or -1 when
// the line is not at hand or longer than `room`.
long read_line(long long line_start, char *line, long room, bool input_ended)
{
    if (seekable_fd >= 0) {
        long count = platform_read_at(seekable_fd, line, (size_t)room, line_start);
        if (count < 0)
            return -1;
        const char *end = (const char *)memchr(line, '\n', (size_t)count);
        if (end == nullptr && count == room)
            return -1;
        return end != nullptr ? end - line : (long)count;
    }
    if (line_start < next_offset - (long long)sizeof recent)
        return -1;
    long length = 0;
    for (long long at = line_start; at < next_offset; at++) {
        char byte = recent[at % (long long)sizeof recent];
        if (byte == '\n')
            return length;
        if (length == room)
            return -1;
        line[length++] = byte;
    }
    return input_ended ? length : -1;
}

// Writes the source line of `line_number` with a caret under `column`, when
// the line is at hand and not longer than the room kept for it; otherwise
// nothing.
void print_source_line(long line_number, long column, long long line_start, bool input_ended)
{
    char line[4096];
    long length = read_line(line_start, line, sizeof line, input_ended);
    if (length <= 0 || column > length + 1)
        return;
    // Tabs stay tabs in both lines, so that the caret lines up whatever a
    // tab's width; a byte that does not print shows as '?'.
    fprintf(stderr, "%5ld | ", line_number);
    for (long i = 0; i < length; i++) {
        unsigned char byte = (unsigned char)line[i];
        fputc(byte == '\t' || (byte >= 0x20 && byte < 0x7F) ? byte : '?', stderr);
    }
    fputs("\n      | ", stderr);
    for (long i = 0; i < column - 1; i++)
        fputc(line[i] == '\t' ? '\t' : ' ', stderr);
    fputs("^\n", stderr);
}

// Writes the name of the checked file. A control byte of it (a newline,
// say) is escaped, so that a diagnostic's prefix stays on one line; every
// other byte stands for itself.
void print_path()
{
    for (const char *byte = checked_path; *byte != '\0'; byte++) {
        if ((unsigned char)*byte < 0x20 || *byte == 0x7F)
            print_escaped_byte(stderr, (unsigned char)*byte, '\0');
        else
            fputc(*byte, stderr);
    }
}

// Adds a match to the recent bytes, where it goes at next_offset.
void keep_recent(const char *text, int length)
{
    const size_t size = sizeof recent;
    size_t skipped = (size_t)length > size ? (size_t)length - size : 0;
    size_t at = (size_t)((unsigned long long)(next_offset + (long long)skipped) % size);
    size_t count = (size_t)length - skipped;
    size_t first = count < size - at ? count : size - at;
    memcpy(recent + at, text + skipped, first);
    memcpy(recent, text + skipped + first, count - first);
}

}  // namespace

void print_location(long line, long column)
{
    print_path();
    fprintf(stderr, ":%ld:%ld: ", line, column);
}

bool start_explaining(const char *path, FILE *input)
{
    const char *explain = getenv("SWITCH_CHECKER_EXPLAIN");
    const char *trace = getenv("SWITCH_CHECKER_TRACE");
    const char *tree = getenv("SWITCH_CHECKER_TREE");
    explaining = explain != nullptr && explain[0] != '\0';
    tracing = trace != nullptr && trace[0] != '\0';
    showing_tree = tree != nullptr && tree[0] != '\0';
    if (!explaining && !tracing && !showing_tree)
        return false;
    // A trace is written in many small pieces: buffered, they go out in
    // blocks. The process flushes the buffer on every way out (exit, the
    // scanner's fatal errors, a lost standard output: stdout_check.h).
    // Once only: a stream's buffer is set before its first use.
    static char trace_buffer[1 << 16];
    static bool trace_buffered;
    if (tracing && !trace_buffered) {
        setvbuf(stderr, trace_buffer, _IOFBF, sizeof trace_buffer);
        trace_buffered = true;
    }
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

bool diagnostics_asked()
{
    return explaining;
}

bool tree_asked()
{
    return showing_tree;
}

void track_token(const char *text, int length)
{
    last_match = next_match;
    last_length = length;
    size_t kept = (size_t)length < sizeof last_text ? (size_t)length : sizeof last_text;
    memcpy(last_text, text, kept);

    explain_lloc.first_line = (int)next_match.line;
    explain_lloc.first_column = (int)next_match.column;
    if (seekable_fd < 0)
        keep_recent(text, length);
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

void describe_last_match(int symbol, scanned_token *token)
{
    token->symbol = symbol;
    // The end of the input stands after the last byte; any token where it begins.
    token->nul = symbol == 0 && last_match_is_nul();
    const place &at = symbol == 0 && !token->nul ? next_match : last_match;
    token->line = at.line;
    token->column = at.column;
    token->offset = at.line_start + at.column - 1;
    token->length = symbol == 0 && !token->nul ? 0 : last_length;
    size_t kept = (size_t)token->length < sizeof token->text ? (size_t)token->length
                                                             : sizeof token->text;
    memcpy(token->text, last_text, kept);
}

void print_found(FILE *out, const scanned_token &token)
{
    grammar_token found = lr_token(token.symbol);
    // An identifier's or a number's text, cut after 40 bytes.
    int shown = token.length < 40 ? token.length : 40;
    const char *cut = token.length > shown ? "..." : "";
    if (token.nul)
        fputs("NUL byte '\\0'", out);
    else if (found.role == UNKNOWN_BYTE)
        print_byte(out, (unsigned char)token.text[0]);
    else if (found.role == IDENTIFIER_TOKEN)
        fprintf(out, "%s \"%.*s%s\"", found.name, shown, token.text, cut);
    else if (found.role == NUMBER_TOKEN)
        fprintf(out, "%s %.*s%s", found.name, shown, token.text, cut);
    else
        print_token_name(out, found);
}

void print_symbol(FILE *out, int symbol)
{
    if (symbol == ANY_OPERATOR)
        fputs("an operator", out);
    else
        print_token_name(out, lr_token(symbol));
}

void explain_syntax_error(const scanned_token &found, const int expected[], int count,
                          bool input_ended)
{
    print_location(found.line, found.column);
    fputs("syntax error: unexpected ", stderr);
    print_found(stderr, found);
    for (int i = 0; i < count; i++) {
        print_item_start(i, count);
        print_symbol(stderr, expected[i]);
    }
    fputc('\n', stderr);
    print_source_line(found.line, found.column, found.offset - found.column + 1, input_ended);
}

void print_note(long line, long column, const char *text)
{
    print_location(line, column);
    fprintf(stderr, "note: %s\n", text);
}

void print_file_note(const char *text)
{
    print_path();
    fprintf(stderr, ": note: %s\n", text);
}

const char *byte_note(unsigned char byte, bool case_label)
{
    if (byte == '\r')
        return "a carriage return, as from CRLF line ends, is not whitespace here; "
               "convert the file first (tr -d '\\r')";
    if (byte >= 0x80)
        return "bytes from 0x80 up (UTF-8 text among them) belong to no token";
    if (byte == '_')
        return "names are letters and digits only; the underscore is not a letter";
    if ((byte == '\'' || byte == '"') && case_label)
        return "there are no character or string literals: a case label is a number";
    if (byte == '\'' || byte == '"')
        return "there are no character or string literals: a statement is made of "
               "identifiers, numbers and operators";
    return nullptr;
}

void explain_count(int errors)
{
    print_path();
    fprintf(stderr, ": %d error%s\n", errors, errors == 1 ? "" : "s");
}

void explain_stack_full(const char *message, int stack_entries)
{
    if (!explaining)
        return;
    print_location(last_match.line, last_match.column);
    fprintf(stderr, "%s: the parser's stack is full at its %d entries\n", message, stack_entries);
    print_source_line(last_match.line, last_match.column, last_match.line_start, false);
    // Each open head holds two entries, so about half the stack's entries
    // in heads fill it.
    print_location(last_match.line, last_match.column);
    fprintf(stderr, "note: each assignment head (an identifier and '=') still open holds two "
                    "entries until its right side ends, so one statement of about %d heads "
                    "fills the stack\n", stack_entries / 2);
}

void print_token_text(FILE *out, const struct token_text *value)
{
    fputs(value->text, out);
}

int print_trace(FILE *out, const char *format, ...)
{
    // The parser writes a stack line as "Stack now", then " %d" for each
    // entry from the bottom, then "\n": the last entries seen are kept in a
    // ring and the line is written at its end.
    static bool in_stack;
    static long entries;
    static int ring[TRACE_STACK_WHOLE];
    va_list arguments;
    va_start(arguments, format);
    int written = 0;
    // An entry first: it comes once for every entry of every stack line.
    if (in_stack && format[0] == ' ' && strcmp(format, " %d") == 0) {
        ring[entries++ % TRACE_STACK_WHOLE] = va_arg(arguments, int);
    } else if (strcmp(format, "Stack now") == 0) {
        in_stack = true;
        entries = 0;
    } else if (in_stack && strcmp(format, "\n") == 0) {
        in_stack = false;
        long first = 0;
        written = fputs("Stack now", out);
        if (entries > TRACE_STACK_WHOLE) {
            first = entries - TRACE_STACK_TOP;
            written = fprintf(out, " (%ld below)", first);
        }
        for (long i = first; i < entries; i++)
            written = fprintf(out, " %d", ring[i % TRACE_STACK_WHOLE]);
        written = fputc('\n', out);
    } else {
        written = vfprintf(out, format, arguments);
    }
    va_end(arguments);
    return written;
}
