#ifndef COMMON_TOKEN_OUTPUT_H
#define COMMON_TOKEN_OUTPUT_H

// How the token listers write their lines. A fixed line ("CREATE\n") is
// written with its length known at compile time, and a line with a lexeme
// ("IDENTIFIER: t1\n") as three plain copies, so stdio never parses a format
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

#include <cstddef>
#include <cstring>

// Appends `length` bytes to standard output. With glibc, the bytes are
// copied straight into the stream's buffer when they fit, the way its own
// putc does for one byte; a token line is a few bytes, and a call of fwrite
// for each cost more than the copy. Otherwise, and whenever the buffer is
// full, unset or line-buffered (a terminal), fwrite does it. Either way
// stdio owns the buffer, flushes it and records any write error.
inline void write_bytes(const char *bytes, size_t length)
{
    FILE *out = stdout;
#ifdef __GLIBC__
    // Signed: a line-buffered stream keeps its end before its write pointer.
    if (out->_IO_write_end - out->_IO_write_ptr >= (ptrdiff_t)length) {
        memcpy(out->_IO_write_ptr, bytes, length);
        out->_IO_write_ptr += length;
        return;
    }
    fwrite_unlocked(bytes, 1, length, out);
#else
    fwrite(bytes, 1, length, out);
#endif
}

inline void write_lexeme_line(const char *prefix, size_t prefix_length,
                              const char *lexeme, size_t lexeme_length)
{
    write_bytes(prefix, prefix_length);
    write_bytes(lexeme, lexeme_length);
    write_bytes("\n", 1);
}

#define TOKEN_LINE(name) write_bytes(name "\n", sizeof(name))
#define LEXEME_LINE(name) \
    write_lexeme_line(name ": ", sizeof(name ": ") - 1, yytext, (size_t)yyleng)
#define BYTE_LINE(name) \
    write_lexeme_line(name ": ", sizeof(name ": ") - 1, yytext, yytext[0] != '\0')

#endif

#endif
