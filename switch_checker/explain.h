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
// where the match stands (the parser's location of the token) and its text.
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
    char text[44];
};

// Fills `token` from the scanner's last match; `symbol` is what it returned.
void describe_last_match(int symbol, scanned_token *token);

// The symbol that stands for all the binary operators in a list.
const int ANY_OPERATOR = -1;

// Writes a token found in the input the way the diagnostic names it
// (identifier "speed", number 12, "case", ';', '\r', end of input).
void print_found(FILE *out, const scanned_token &token);
// Writes a symbol the way a list of expected tokens names it (identifier,
// "break", ';', an operator).
void print_symbol(FILE *out, int symbol);

// "FILE:LINE:COLUMN: " on standard error.
void print_location(long line, long column);

// The diagnostic's first line, for `found` where only the `count` symbols
// of `expected` may stand (ANY_OPERATOR among them), and the source line
// with a caret. `input_ended`: the scanner has read the whole input.
void explain_syntax_error(const scanned_token &found, const int expected[], int count,
                          bool input_ended);

// A note at `line`:`column`, or on the whole file.
void print_note(long line, long column, const char *text);
void print_file_note(const char *text);

// A few words on a byte that people put in by mistake, or none; a quote is
// explained for a case label or for a statement.
const char *byte_note(unsigned char byte, bool case_label);

// The last line: how many errors the run found.
void explain_count(int errors);

// The parser's stack, of `stack_entries` entries, is full; `message` is the
// parser's own word for it, as the verdict gives it.
void explain_stack_full(const char *message, int stack_entries);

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
