#ifndef COMMON_ESCAPE_H
#define COMMON_ESCAPE_H

// How the explaining modes show a byte inside quotes, so that every byte
// of an input shows as text on one line: a byte that prints stands for
// itself; a backslash and the quote in use get a backslash before them;
// NUL, tab, newline, carriage return, form feed and vertical tab show as
// \0 \t \n \r \f \v; every other byte as \xHH (two capital hex digits).

#include <cstddef>
#include <cstdio>

// Writes `byte` as it stands between two `quote` characters.
void print_escaped_byte(FILE *out, unsigned char byte, char quote);

// Writes the `length` bytes of `text` the same way (NUL bytes included).
void print_escaped(FILE *out, const char *text, size_t length, char quote);

#endif
