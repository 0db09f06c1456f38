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
// A note that would come again and again says it once: the carriage return
// (CRLF line ends) at the first one of the input, the quote at the quote
// that opens a literal (not at the one that closes it), and the query
// lister's notes at the first decimal number and the first comparison of
// two bytes. A two-word keyword split by a line break is noted as one split
// by two blanks.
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
// before (its first NOTE_PREVIOUS_TOKEN_SIZE bytes, stage_limits.h), the
// blanks or line break after it, the quote of a literal still open and
// which once-only notes were given.

#include <cstddef>

#include "lister_keywords.h"

// Whether explaining is asked for: `variable` is set and not empty. If so,
// makes both streams line-buffered, and remembers that the input is
// named `input_name` in the places and that `extra_keywords` (a table of
// lister_keywords.h, or nullptr) are keywords of this lister beyond those
// of table definitions. `query_lister`: the lister reads queries, whose
// learners write decimal numbers and comparisons of two bytes, and gets the
// notes on those. Call it before any output.
bool explain_tokens_if_asked(const char *variable, const char *input_name,
                             const lister_keyword extra_keywords[], bool query_lister);

// The rule numbered `rule` matched `text` of `length` bytes, which the
// token lines name `name`.
void explain_token(const char *name, int rule, const char *text, size_t length);

// A run of blanks: it moves the place on, and a note may follow from it.
void explain_blanks(const char *text, size_t length);

#endif
