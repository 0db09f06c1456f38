#ifndef SWITCH_CHECKER_EXPLAIN_H
#define SWITCH_CHECKER_EXPLAIN_H

// switch_checker's explanations of its verdict, asked for through the
// environment (set and not empty):
//   SWITCH_CHECKER_EXPLAIN  a rejection also gets a diagnostic on standard
//                           error: file:line:column, the token found and the
//                           tokens expected, and the line with a caret
//   SWITCH_CHECKER_TRACE    the parser's trace on standard error
// Either one runs the explaining parser and scanner, generated from the same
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

// Checks `input` with the explaining parser (sc_file.y), the trace on or off.
int explaining_parse(FILE *input, bool trace);

// The explaining scanner calls it for every match, whitespace included:
// where the match stands (the parser's location of the token) and its text.
void track_token(const char *text, int length);

// The parser found `token_name` (bison's name of the lookahead) where only
// the `count` tokens named in `expected` may stand. `at_end`: the lookahead
// is the end of the input (or a NUL byte); `unknown_byte`: a byte that no
// token of the grammar is made of.
void explain_syntax_error(bool at_end, bool unknown_byte, const char *token_name,
                          const char *const expected[], int count);

// Any other rejection: "memory exhausted".
void explain_other_error(const char *message);

// How the trace shows an identifier's or a number's value.
void print_token_text(FILE *out, const struct token_text *value);

#endif
