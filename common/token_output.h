#ifndef COMMON_TOKEN_OUTPUT_H
#define COMMON_TOKEN_OUTPUT_H

// How the token listers write their lines. A fixed line ("CREATE\n") is
// written with its length known at compile time, and a line with a lexeme
// ("IDENTIFIER: t1\n") as three plain copies, so no format is parsed per
// token. Building with NAIVE_TOKEN_OUTPUT writes every line with printf of
// its format instead, through stdio's own buffer (the benchmarks'
// baseline). Both write the same bytes.
//
// TOKEN_LINE("CREATE")      CREATE
// LEXEME_LINE("NUMBER")     NUMBER: <yytext>
// BYTE_LINE("OTHER")        OTHER: <the byte>; a NUL prints nothing after
//                           the blank, as "%s" of an empty text would.
// SKIP_BLANKS()             nothing
//
// In the explaining scanner (a second scanner generated from the same rule
// file with EXPLAINING_BUILD defined, run only when the environment asks:
// token_explain.h), each one also explains the token on standard error,
// with the rule's number, which flex gives an action as yy_act (rules count
// from 1, in the order of the rule file's table). In the program's own
// scanner they write the token line and nothing else.
//
// Every function here is static: the two scanners of a program each have
// their own copy, and their own buffer.

#include <cstdio>

#include "stage_limits.h"
#include "stdout_check.h"
#include "token_explain.h"

#ifdef EXPLAINING_BUILD
#define EXPLAIN_TOKEN(name) explain_token(name, yy_act, yytext, (size_t)yyleng)
#define SKIP_BLANKS() explain_blanks(yytext, (size_t)yyleng)
#else
#define EXPLAIN_TOKEN(name) do { } while (0)
#define SKIP_BLANKS() do { } while (0)
#endif

#ifdef NAIVE_TOKEN_OUTPUT

static inline void buffer_token_output() {}

// Has the lines listed so far written now.
static inline void send_token_output()
{
    fflush(stdout);
    check_stdout_now();
}

#define TOKEN_LINE(name) do { printf(name "\n"); EXPLAIN_TOKEN(name); } while (0)
#define LEXEME_LINE(name) do { printf(name ": %s\n", yytext); EXPLAIN_TOKEN(name); } while (0)
#define BYTE_LINE(name) LEXEME_LINE(name)

#else

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform.h"

// The lines gather in a buffer of the program's own, TOKEN_OUTPUT_SIZE
// bytes (stage_limits.h), which goes to standard output with one fwrite when
// the next line does not fit and when the program exits. Standard output is
// unbuffered then, so each fwrite is one write of the whole block. On a
// terminal the buffer is not used: each piece goes to stdio at once, whose
// line buffering shows every line as it comes. Either way the first write
// that fails ends the program there (stdout_check.h): a listing whose
// output is gone is not scanned on.
static char token_buffer[TOKEN_OUTPUT_SIZE];
static char *token_end = token_buffer;       // where the next byte goes
static char *token_room_end = token_buffer;  // the end of the buffer's room: none until
                                             // buffer_token_output, none on a terminal

// Hands `length` bytes to stdio.
static inline void put_token_output(const char *bytes, size_t length)
{
    fwrite(bytes, 1, length, stdout);
    check_stdout_now();
}

static inline void flush_token_output()
{
    if (token_end > token_buffer)
        put_token_output(token_buffer, (size_t)(token_end - token_buffer));
    token_end = token_buffer;
}

// Has the lines listed so far written now.
static inline void send_token_output()
{
    flush_token_output();
    fflush(stdout);
    check_stdout_now();
}

// Call it in main after check_stdout_at_exit and before any output: the
// exit handler it registers runs first, so the buffered lines reach stdout
// before stdout's check.
static inline void buffer_token_output()
{
    if (platform_is_terminal(fileno(stdout)))
        return;
    setvbuf(stdout, nullptr, _IONBF, 0);
    token_room_end = token_buffer + sizeof token_buffer;
    atexit(flush_token_output);
}

// Appends `length` bytes to the listing.
static inline void write_bytes(const char *bytes, size_t length)
{
    if ((size_t)(token_room_end - token_end) >= length) {
        memcpy(token_end, bytes, length);
        token_end += length;
        return;
    }
    flush_token_output();
    if (token_room_end == token_buffer || length > sizeof token_buffer) {
        put_token_output(bytes, length);
        return;
    }
    memcpy(token_end, bytes, length);
    token_end += length;
}

// Appends prefix, lexeme and a newline: one check of the room for the
// three when they fit, as they nearly always do.
static inline void write_lexeme_line(const char *prefix, size_t prefix_length,
                              const char *lexeme, size_t lexeme_length)
{
    size_t length = prefix_length + lexeme_length + 1;
    if ((size_t)(token_room_end - token_end) >= length) {
        memcpy(token_end, prefix, prefix_length);
        memcpy(token_end + prefix_length, lexeme, lexeme_length);
        token_end[length - 1] = '\n';
        token_end += length;
        return;
    }
    write_bytes(prefix, prefix_length);
    write_bytes(lexeme, lexeme_length);
    write_bytes("\n", 1);
}

#define TOKEN_LINE(name)                                                       \
    do {                                                                       \
        write_bytes(name "\n", sizeof(name));                                  \
        EXPLAIN_TOKEN(name);                                                   \
    } while (0)
#define LEXEME_LINE(name)                                                      \
    do {                                                                       \
        write_lexeme_line(name ": ", sizeof(name ": ") - 1, yytext, (size_t)yyleng); \
        EXPLAIN_TOKEN(name);                                                   \
    } while (0)
#define BYTE_LINE(name)                                                        \
    do {                                                                       \
        write_lexeme_line(name ": ", sizeof(name ": ") - 1, yytext, yytext[0] != '\0'); \
        EXPLAIN_TOKEN(name);                                                   \
    } while (0)

#endif

#endif
