/*
 * Writes text in the quoted form that escape.h describes: print_escaped passes each byte, NUL
 * bytes included, to print_escaped_byte.
 */
#include "escape.h"

void print_escaped_byte(FILE *out, unsigned char byte, char quote)
{
    switch (byte) {
    case '\0': fputs("\\0", out); return;
    case '\t': fputs("\\t", out); return;
    case '\n': fputs("\\n", out); return;
    case '\r': fputs("\\r", out); return;
    case '\f': fputs("\\f", out); return;
    case '\v': fputs("\\v", out); return;
    case '\\': fputs("\\\\", out); return;
    }
    // Reached only by bytes without a named escape; anything else outside the printable range,
    // such as 0x7F, shows as \x7F.
    if (byte == (unsigned char)quote)
        fprintf(out, "\\%c", quote);
    else if (byte >= 0x20 && byte < 0x7F)
        fputc(byte, out);
    else
        fprintf(out, "\\x%02X", byte);
}

void print_escaped(FILE *out, const char *text, size_t length, char quote)
{
    for (size_t i = 0; i < length; i++)
        print_escaped_byte(out, (unsigned char)text[i], quote);
}
