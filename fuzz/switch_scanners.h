// Both of switch_checker's scanners in one fuzz target: the file scanner
// (batch, full tables, prefix file_) and the stream scanner (interactive,
// compressed tables, prefix stream_), built with the hooks of
// switch_scanner_hooks.h, and the parser's own yylex, which asks the one
// that reading_stream names. Include it in one source of a target.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "sc_file.tab.hpp"
#include "file_scanner.yy.h"
#include "stream_scanner.yy.h"

// sc_file.y: the parser's scanner, and which of the two it asks.
int yylex(void);
extern bool reading_stream;

enum switch_scanner { FILE_SCANNER, STREAM_SCANNER };
static const char *const scanner_names[] = {"file scanner", "stream scanner"};

// The scanner that yylex, and so the parser, reads with.
static switch_scanner current_scanner = FILE_SCANNER;

inline void use_scanner(switch_scanner scanner)
{
    current_scanner = scanner;
    reading_stream = scanner == STREAM_SCANNER;
}

inline void scan_bytes(switch_scanner scanner, const uint8_t *data, size_t size)
{
    use_scanner(scanner);
    if (scanner == FILE_SCANNER)
        file__scan_bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    else
        stream__scan_bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

inline void scan_file(switch_scanner scanner, FILE *file)
{
    use_scanner(scanner);
    if (scanner == FILE_SCANNER)
        file_in = file;
    else
        stream_in = file;
}

// Frees all of the scanner's state, so the next scan starts afresh.
inline void scanner_destroy(switch_scanner scanner)
{
    if (scanner == FILE_SCANNER)
        file_lex_destroy();
    else
        stream_lex_destroy();
}

// The longest text any rule matched (whitespace runs included) since the
// harness last set it to 0.
static int longest_match;

void switch_scanner_matched(int length)
{
    if (length > longest_match)
        longest_match = length;
}

// Where a fatal scanner error returns to, when the harness allows one; its
// message is kept in fatal_message. With no place to return to, a fatal
// error is a fault.
static jmp_buf *fatal_return;
static const char *fatal_message;

void switch_scanner_fatal(const char *message)
{
    if (fatal_return == nullptr) {
        fprintf(stderr, "%s: fatal scanner error: %s\n",
                scanner_names[current_scanner], message);
        abort();
    }
    fatal_message = message;
    longjmp(*fatal_return, 1);
}
