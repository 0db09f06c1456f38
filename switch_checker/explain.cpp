// switch_checker's explaining mode where it meets the parser and the
// scanner: what the environment asks for, where the explaining scanner
// stands, the tokens read (a window over them), and the hooks the parser
// calls, which hand the one explaining session to the diagnostics.
#include "explain.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "diagnostics.h"
#include "environment.h"
#include "lr_tables.h"
#include "platform.h"

namespace {

// What the environment asked for, and the file being checked.
bool explaining;
bool tracing;
bool showing_tree;
const char *checked_path = "";
// The one explaining session of the run, handed to the diagnostics.
explain_session session;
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

bool last_match_is_nul()
{
    return last_length == 1 && last_text[0] == '\0';
}

// Copies the line that begins at byte `line_start` into `line`, up to its
// newline: from the file when it can be read again, else from the recent
// bytes when the whole line is among them. Returns its length, or -1 when
// the line is not at hand or longer than `room`.
long read_line_here(long long line_start, char *line, long room, bool input_ended)
{
    if (seekable_fd >= 0) {
        long count = platform_read_at(seekable_fd, line, (size_t)room, line_start);
        if (count < 0)
            return -1;
        const char *end = (const char *)memchr(line, '\n', (size_t)count);
        if (end == nullptr && count == room) {
            // The room is full: the line fits only if it ends right there.
            char after;
            long more = platform_read_at(seekable_fd, &after, 1, line_start + room);
            return more == 0 || (more == 1 && after == '\n') ? room : -1;
        }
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

bool start_explaining(const char *path, FILE *input)
{
    explaining = environment_asks("SWITCH_CHECKER_EXPLAIN");
    tracing = environment_asks("SWITCH_CHECKER_TRACE");
    showing_tree = environment_asks("SWITCH_CHECKER_TREE");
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
}

// Fills `token` from the scanner's last match; `symbol` is what it returned.
static void describe_last_match(int symbol, scanned_token *token)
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

long read_source_line(long long line_start, char *line, long room, bool input_ended)
{
    return read_line_here(line_start, line, room, input_ended);
}

void last_match_place(long *line, long *column, long long *line_start)
{
    *line = last_match.line;
    *column = last_match.column;
    *line_start = last_match.line_start;
}

void *must_allocate(void *block)
{
    if (block == nullptr) {
        fputs("switch_checker: out of memory for the explanation\n", stderr);
        exit(2);
    }
    return block;
}

// ---- The tokens read ----

int explain_lex(void);

namespace {

token_window parser_tokens;

// Reads one more token from the scanner into the window; returns the code
// the scanner gave.
int read_one(token_window &w)
{
    if (w.end - w.first == w.room) {
        w.room = w.room == 0 ? 64 : w.room * 2;
        w.tokens = (scanned_token *)must_allocate(realloc(w.tokens, (size_t)w.room * sizeof *w.tokens));
    }
    int code = w.input_ended ? 0 : explain_lex();
    scanned_token &token = w.tokens[w.end - w.first];
    if (w.input_ended) {
        token = w.tokens[w.end - w.first - 1];
    } else {
        describe_last_match(lr_translate(code), &token);
        w.input_ended = code <= 0;
        if (w.seen != nullptr)
            w.seen(w.seen_context, token);
    }
    w.end++;
    return code;
}

}  // namespace

const scanned_token &window_token(token_window &w, long long n)
{
    while (w.end <= n)
        read_one(w);
    return w.tokens[n - w.first];
}

void window_forget_before(token_window &w, long long n)
{
    if ((w.keep_all && w.end <= SC_TREE_TOKENS) || n <= w.first + w.room / 2 || n > w.end)
        return;
    memmove(w.tokens, w.tokens + (n - w.first), (size_t)(w.end - n) * sizeof *w.tokens);
    w.first = n;
}

// ---- The parser's hooks ----

int read_token(void)
{
    int code = read_one(parser_tokens);
    // A repair may begin a few tokens before the error (repair.h).
    window_forget_before(parser_tokens, parser_tokens.end - SC_REPAIR_LOOK_BACK - 3);
    return code;
}

const scanned_token &last_token_read()
{
    return window_token(parser_tokens, parser_tokens.end - 1);
}

void start_reading()
{
    parser_tokens.first = parser_tokens.end = 0;
    parser_tokens.input_ended = false;
    parser_tokens.keep_all = showing_tree;
    start_session(session, checked_path, explaining, showing_tree);
    start_statement(session, &parser_tokens);
}

void keep_error_stack(const short *states, int depth)
{
    keep_first_error(session, states, depth, parser_tokens.end - 1);
}

void explain_accepted()
{
    explain_accepted_statement(session);
}

void explain_rest(int verdict)
{
    if (verdict != 0)
        explain_rejected_statement(session);
}

void explain_stack_full(const char *message, int stack_entries)
{
    explain_full_stack(session, message, stack_entries);
}
