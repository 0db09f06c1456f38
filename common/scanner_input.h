#ifndef COMMON_SCANNER_INPUT_H
#define COMMON_SCANNER_INPUT_H

// How a scanner reading from a file gets its bytes: straight from the file
// descriptor of yyin with read(2). A block comes back as soon as any bytes
// are there, so a scanner fed through a pipe sees each token as it arrives
// instead of waiting for a full buffer, and no stdio buffer copies the
// input on the way. A read error is the scanner's fatal input error.
// Include it in a rule file's %top block.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <unistd.h>

// The scanner may ask for all the free room of its buffer in one read.
#define YY_READ_BUF_SIZE INT_MAX

// Reads at most `size` bytes of `input` into `buffer`: the count, 0 at the
// end of the input, -1 on a read error. Interrupted reads are retried.
//
// When the scanner meets the end of its buffer inside a token, it grows the
// buffer and matches the token again from its start. A request larger than
// the scanner's first buffer means that this is happening, so such a request
// is filled completely (or to the end of the input): every refill then at
// least doubles what the scanner holds, and a long token costs linear time
// instead of quadratic time, from a pipe as well as from a file.
inline int read_scanner_input(FILE *input, char *buffer, size_t size,
                              size_t first_buffer_size)
{
    size_t wanted = size > first_buffer_size ? size : 1;
    size_t total = 0;
    while (total < wanted) {
        ssize_t count = read(fileno(input), buffer + total, size - total);
        if (count > 0)
            total += (size_t)count;
        else if (count == 0)
            break;
        else if (errno != EINTR)
            return -1;
    }
    return (int)total;
}

// A scanner whose parser never asks for another token after a certain
// one-byte token (because that token always ends the parse) defines
// FINAL_TOKEN_BYTE as that byte before including this file. When such a
// token is all the scanner holds at the end of its buffer, there is nothing
// to read: the scanner reads further only to see whether the token goes on,
// and on a pipe that is held open that read would wait for input the parse
// will never use. The end of the input is reported instead; the token is
// returned as matched.
#ifdef FINAL_TOKEN_BYTE
#define SCANNER_HOLDS_ONLY_FINAL_TOKEN(buffer)                                    \
    ((buffer) - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf == 1 &&                       \
     (buffer)[-1] == FINAL_TOKEN_BYTE)
#else
#define SCANNER_HOLDS_ONLY_FINAL_TOKEN(buffer) false
#endif

// The scanner's buffer size is an int that doubles as a token outgrows it.
// Once a token has outgrown a buffer of 512 MiB, the buffer is 1 GiB and one
// more doubling would overflow the int, so such a token ends the scan with
// the scanner's own overflow error instead.
#define YY_INPUT(buffer, result, size)                                            \
    do {                                                                          \
        if (SCANNER_HOLDS_ONLY_FINAL_TOKEN(buffer)) {                             \
            (result) = 0;                                                         \
            break;                                                                \
        }                                                                         \
        if (YY_CURRENT_BUFFER_LVALUE->yy_buf_size > (INT_MAX - 2) / 2)            \
            YY_FATAL_ERROR("fatal error - scanner input buffer overflow");        \
        if (((result) = read_scanner_input(yyin, (buffer), (size_t)(size),        \
                                           YY_BUF_SIZE)) < 0)                     \
            YY_FATAL_ERROR("input in flex scanner failed");                       \
    } while (0)

#endif
