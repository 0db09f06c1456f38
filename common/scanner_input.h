#ifndef COMMON_SCANNER_INPUT_H
#define COMMON_SCANNER_INPUT_H

// How a scanner reading from a file gets its bytes: straight from the file
// descriptor of yyin (platform.h), handing the scanner whatever is there.
// No stdio buffer copies the input on the way, and a scanner fed through a
// pipe or a terminal sees each token as it arrives instead of waiting for a
// full buffer. A read error is the scanner's fatal input error.
//
// Include it in a %{ %} block of a rule file's definitions section, and
// give the rule file %option noyyrealloc: this file supplies the scanner's
// yyrealloc, which bounds how far its buffer may grow.

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform.h"
#include "stage_limits.h"

// The scanner's buffer stops at LONGEST_TOKEN (stage_limits.h) plus its two
// end-of-buffer bytes, so its int-sized size never overflows.
static_assert(LONGEST_TOKEN > 0 && LONGEST_TOKEN <= (INT_MAX - 2) / 2,
              "the scanner's buffer must double without overflowing an int");

// The scanner may ask for all the free room of its buffer in one read.
#define YY_READ_BUF_SIZE INT_MAX

// Reads at most `size` bytes of `fd` into `buffer`: the count, 0 at the end
// of the input, -1 on a read error. Interrupted reads are retried.
//
// The first read waits for input; after that, reading goes on only while
// more bytes are ready, so the scanner is handed what is there and does not
// wait for bytes that may never come. From a file every read is whole.
// Where the platform cannot tell that more bytes are ready (Windows,
// WebAssembly, and the one-read build that runs their path on Linux),
// every refill is that first read alone.
//
// One exception keeps long tokens linear from a pipe. When the scanner meets
// the end of its buffer inside a token, it doubles the buffer, asks for the
// free half and scans the whole token again from its start. Handed only the
// pipe's 64 KiB at a time, a token of 64 MiB would be scanned a thousand
// times over. So a request larger than `first_buffer_size` (one that only a
// grown buffer makes) may also wait for the writer, at most 4 ms per MiB
// asked in all (REFILL_WAIT_NS_PER_MIB): a writer that keeps up (a pipe moves a MiB in a millisecond
// or so) fills the request in one go, so the buffer doubles at each refill
// and the token is scanned again only a few times; and a writer that stops
// costs no more than a few times what one such scan costs.
inline int read_scanner_input(int fd, char *buffer, size_t size,
                              size_t first_buffer_size)
{
    bool may_wait = size > first_buffer_size;
    long long deadline = 0;
    size_t total = 0;
    while (total < size) {
        long count = platform_read(fd, buffer + total, size - total);
        if (count > 0) {
            total += (size_t)count;
            if (total == size || platform_input_ready(fd))
                continue;
            if (!may_wait)
                break;
            if (deadline == 0)
                deadline = platform_clock_ns() + ((long long)(size >> 20) + 1) * REFILL_WAIT_NS_PER_MIB;
            if (!platform_input_arrives(fd, deadline))
                break;
        } else if (count == 0) {
            break;
        } else {
            // Bytes in hand are handed on; a lasting error shows at the next read.
            return total > 0 ? (int)total : -1;
        }
    }
    return (int)total;
}

#ifndef INPUT_ENDS_AT_NUL
#define YY_INPUT(buffer, result, size)                                            \
    do {                                                                          \
        if (((result) = read_scanner_input(fileno(yyin), (buffer),                \
                                           (size_t)(size), YY_BUF_SIZE)) < 0)     \
            YY_FATAL_ERROR("input in flex scanner failed");                       \
    } while (0)
#else
// A scanner whose parser takes a NUL byte as the end of the input (the rule
// file defines INPUT_ENDS_AT_NUL) never needs the byte after a NUL. Yet
// flex, having matched a NUL, looks at one byte more before it acts, and
// when the NUL was the last byte handed over, that look is a read, which on
// a pipe held open waits for the writer. So the read after one that ended
// with a NUL reports the end of the input at once: the only byte it could
// be for is the one after that NUL. A new scan starts with reading again.
static bool scanner_input_ended_with_nul;
#define YY_USER_INIT scanner_input_ended_with_nul = false;
#define YY_INPUT(buffer, result, size)                                            \
    do {                                                                          \
        if (scanner_input_ended_with_nul) {                                       \
            (result) = 0;                                                         \
            break;                                                                \
        }                                                                         \
        if (((result) = read_scanner_input(fileno(yyin), (buffer),                \
                                           (size_t)(size), YY_BUF_SIZE)) < 0)     \
            YY_FATAL_ERROR("input in flex scanner failed");                       \
        scanner_input_ended_with_nul = (result) > 0                               \
                                       && (buffer)[(result) - 1] == '\0';         \
    } while (0)
#endif

// Grows the scanner's buffer, or refuses (the scanner then stops with its
// overflow error) once the buffer would outgrow LONGEST_TOKEN. The scanner
// stores the result over its only pointer to the old block, so a refused or
// failed growth frees that block here: a build whose YY_FATAL_ERROR returns
// to the caller (the fuzz targets) then leaks nothing.
void *yyrealloc(void *memory, yy_size_t size)
{
    void *grown = size > (yy_size_t)LONGEST_TOKEN + 2 ? nullptr : realloc(memory, size);
    if (grown == nullptr)
        free(memory);
    return grown;
}

#endif
