#ifndef COMMON_TOKEN_OUTPUT_H
#define COMMON_TOKEN_OUTPUT_H

// How the token listers write their lines. A fixed line ("CREATE\n") is
// written with its length known at compile time, and a line with a lexeme
// ("IDENTIFIER: t1\n") as three plain writes, so stdio never parses a format
// per token. Building with NAIVE_TOKEN_OUTPUT writes every line with printf
// of its format instead, through stdio's own buffer (the benchmarks'
// baseline). Both write the same bytes.
//
// TOKEN_LINE("CREATE")      CREATE
// LEXEME_LINE("NUMBER")     NUMBER: <yytext>
// BYTE_LINE("OTHER")        OTHER: <the byte>; a NUL prints nothing after
//                           the blank, as "%s" of an empty text would.

#include <cstdio>
#include <unistd.h>

// Gives standard output a 64 KiB buffer of its own, unless it is a terminal
// (where stdio's line buffering shows each line as it comes). Through a
// pipe stdio would write a 4 KiB block at a time; a listing is about twice
// its input, and blocks of the pipe's own capacity take a sixteenth of the
// write calls. Larger buffers measured slower. Call it before any output.
inline void buffer_token_output()
{
#ifndef NAIVE_TOKEN_OUTPUT
    static char buffer[1 << 16];
    if (!isatty(STDOUT_FILENO))
        setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
#endif
}

#ifdef NAIVE_TOKEN_OUTPUT

#define TOKEN_LINE(name) printf(name "\n")
#define LEXEME_LINE(name) printf(name ": %s\n", yytext)
#define BYTE_LINE(name) printf(name ": %s\n", yytext)

#else

#ifdef __GLIBC__
#define TOKEN_OUTPUT_WRITE fwrite_unlocked
#define TOKEN_OUTPUT_PUTC putc_unlocked
#else
#define TOKEN_OUTPUT_WRITE fwrite
#define TOKEN_OUTPUT_PUTC putc
#endif

inline void write_lexeme_line(const char *prefix, size_t prefix_length,
                              const char *lexeme, size_t lexeme_length)
{
    TOKEN_OUTPUT_WRITE(prefix, 1, prefix_length, stdout);
    TOKEN_OUTPUT_WRITE(lexeme, 1, lexeme_length, stdout);
    TOKEN_OUTPUT_PUTC('\n', stdout);
}

#define TOKEN_LINE(name) TOKEN_OUTPUT_WRITE(name "\n", 1, sizeof(name), stdout)
#define LEXEME_LINE(name) \
    write_lexeme_line(name ": ", sizeof(name ": ") - 1, yytext, (size_t)yyleng)
#define BYTE_LINE(name) \
    write_lexeme_line(name ": ", sizeof(name ": ") - 1, yytext, yytext[0] != '\0')

#endif

#endif
