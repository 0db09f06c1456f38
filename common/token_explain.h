#ifndef COMMON_TOKEN_EXPLAIN_H
#define COMMON_TOKEN_EXPLAIN_H

// The token listers' explaining mode, asked for through the environment
// (DDL_LEXER_EXPLAIN, QUERY_LEXER_EXPLAIN: set and not empty). Standard
// error then gets one line per token, in the order of the token lines:
//   test.txt:1:14: IDENTIFIER "t1" (rule 29) 1:14-1:15
// the place of the token's first byte (line and column counted from 1, a
// column counting bytes), the token's name, its text in quotes (escape.h),
// the number of the rule that matched in the rule file's table, and the
// token's span: the places of its first and of its last byte, so that a
// reader can find the token in the input without undoing the escapes. After
// a token that a learner most likely meant as something else, a note:
//   test.txt:1:1: note: keywords are upper case: "create" is an identifier; the keyword is CREATE
// A run of blanks writes nothing. Standard output gets the same bytes as
// without it; both streams are line-buffered then, so that each token line
// is followed by its explanation where both go to one place.
//
// The explaining is done by a second scanner, generated from the lister's
// rule file with the explain_ prefix and EXPLAINING_BUILD defined (see the
// lister's CMakeLists.txt), whose token macros call the functions below
// (token_output.h); main runs it in place of the program's own scanner when
// explain_tokens_if_asked says so. The program's own scanner has no trace
// of it, so the default path keeps its speed.
//
// No memory is allocated: for its notes the mode remembers only the token
// before (its first 16 bytes) and the blanks after it.

#include <cstddef>

// Whether explaining is asked for: `variable` is set and not empty. If so,
// makes both streams line-buffered, and remembers that the input is
// named `input_name` in the places and that `extra_keywords` (a list ended
// by nullptr, or nullptr) are keywords of this lister beyond those of table
// definitions. Call it before any output.
bool explain_tokens_if_asked(const char *variable, const char *input_name,
                             const char *const extra_keywords[]);

// The rule numbered `rule` matched `text` of `length` bytes, which the
// token lines name `name`.
void explain_token(const char *name, int rule, const char *text, size_t length);

// A run of blanks: it moves the place on, and a note may follow from it.
void explain_blanks(const char *text, size_t length);

#endif
