#ifndef SWITCH_CHECKER_EXPLAIN_H
#define SWITCH_CHECKER_EXPLAIN_H

// switch_checker's explanations of its verdict, asked for through the
// environment (set and not empty):
//   SWITCH_CHECKER_EXPLAIN  a rejection also gets a diagnostic on standard
//                           error: file:line:column, the token found and the
//                           tokens expected, the line with a caret, every
//                           least-cost repair and notes; then every further
//                           error of the statement, and their count
//   SWITCH_CHECKER_TRACE    the parser's trace on standard error
//   SWITCH_CHECKER_TREE     the parse tree on standard error
// Any one runs the explaining parser and scanner, generated from the same
// grammar and rule file with locations and a trace (see CMakeLists.txt), in
// place of the plain ones. Standard output and the exit status are the same.

#include <cstdio>

#include "stage_limits.h"

// The value of a token in the explaining parser: the start of its text,
// which the trace shows for identifiers and numbers.
struct token_text {
    char text[32];
};

// Whether the environment asks for explaining; if it does, remembers the
// file being checked for the diagnostics.
bool start_explaining(const char *path, FILE *input);
bool tracing_asked();
bool diagnostics_asked();
bool tree_asked();

// Checks `input` with the explaining parser (sc_file.y), the trace on or off.
int explaining_parse(FILE *input, bool trace);

// The explaining scanner calls it for every match, whitespace included:
// where the match stands and its text.
void track_token(const char *text, int length);

// A token of the grammar as the explaining parser hands it over (sc_file.y
// makes it from bison's symbol kind): the grammar's name for it, and what
// kind of token it is for a person reading the message.
enum token_role {
    END_OF_INPUT,     // the end of the input; the scanner also returns it for a NUL byte
    UNKNOWN_BYTE,     // a byte that no token of the grammar is made of
    IDENTIFIER_TOKEN, // an identifier: the message shows its text, in double quotes
    NUMBER_TOKEN,     // a number: the message shows its text
    NAMED_TOKEN,      // a keyword, an operator, a character token: shown by its name
};

struct grammar_token {
    const char *name;      // bison's name: the alias of the grammar ("case", "<=",
                           // identifier) or, for a character token, 'x' in quotes
    token_role role;
};

// A token as the explaining scanner read it: its symbol (lr_tables.h), where
// it begins, and the start of its text. The end of the input stands after
// the last byte, unless a NUL byte ended it.
struct scanned_token {
    int symbol;
    bool nul;
    long line;
    long column;
    long long offset;
    int length;
    char text[SC_TOKEN_TEXT];
};

// The tokens read, a window over them: token N of the input is
// tokens[N - first] while first <= N < end. Tokens before `first` have been
// forgotten; reading on fills it from the explaining scanner.
struct token_window {
    scanned_token *tokens;
    long long first, end, room;
    bool input_ended;  // the scanner has returned the end of the input (or a NUL)
    bool keep_all;     // the tree keeps every token, up to SC_TREE_TOKENS
    // Told of every token once, as it is read.
    void (*seen)(void *context, const scanned_token &token);
    void *seen_context;
};

// Token `n`, read when it has not been yet (the end of the input repeats).
const scanned_token &window_token(token_window &window, long long n);
// Forgets the tokens before `n`, unless every token is kept.
void window_forget_before(token_window &window, long long n);

// The line of the checked file that begins at byte `line_start`, up to its
// newline, into `line`: from the file when it can be read again, else from
// the last bytes read. Its length, or -1 when it is not at hand or longer
// than `room`. `input_ended`: the scanner has read the whole input.
long read_source_line(long long line_start, char *line, long room, bool input_ended);

// Where the scanner's last match stands, for a diagnostic with no token.
void last_match_place(long *line, long *column, long long *line_start);

// Memory for an explanation, or the end of the program with a message.
void *must_allocate(void *block);

// The symbol that stands for all the binary operators in a list.
const int ANY_OPERATOR = -1;

// The parser's stack is full: `message` is the parser's own word for it.
void explain_stack_full(const char *message, int stack_entries);

// The explaining parser's yylex: the explaining scanner's next token, kept.
int read_token(void);

// The token read_token read last.
const scanned_token &last_token_read();

// Before a parse: forget the tokens of an earlier one.
void start_reading();

// The parser's stack of states at its first syntax error, bottom first.
void keep_error_stack(const short *states, int depth);

// After the parse, given yyparse's result: the diagnostic of every error of
// the statement with their repairs, warnings and notes, and their count;
// the parse tree of a rejected statement.
void explain_rest(int verdict);

// The statement has been accepted: its warnings and its tree, when asked for.
void explain_accepted();

// How the trace shows an identifier's or a number's value.
void print_token_text(FILE *out, const struct token_text *value);

// The explaining parser writes its trace through this (its YYFPRINTF): as
// fprintf, except that a line of the parser's stack ("Stack now" and the
// state of every entry) shows at most TRACE_STACK_WHOLE entries, and of a
// deeper stack its top TRACE_STACK_TOP entries after the count of those
// below, so that the trace grows with the input, not with its square.
enum { TRACE_STACK_WHOLE = 24, TRACE_STACK_TOP = 16 };
int print_trace(FILE *out, const char *format, ...);

#endif
