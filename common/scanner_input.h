#ifndef COMMON_SCANNER_INPUT_H
#define COMMON_SCANNER_INPUT_H

// How a scanner reading from a file gets its bytes: straight from the file
// descriptor of yyin with read(2). A block comes back as soon as any bytes
// are there, so a scanner fed through a pipe sees each token as it arrives
// instead of waiting for a full buffer, and no stdio buffer copies the
// input on the way. A read error is the scanner's fatal input error.
// Include it in a rule file's %top block.

#include <cerrno>
#include <cstdio>
#include <unistd.h>

// Reads at most `size` bytes of `input` into `buffer`: the count, 0 at the
// end of the input, -1 on a read error. Interrupted reads are retried.
inline int read_scanner_input(FILE *input, char *buffer, size_t size)
{
    for (;;) {
        ssize_t count = read(fileno(input), buffer, size);
        if (count >= 0)
            return (int)count;
        if (errno != EINTR)
            return -1;
    }
}

#define YY_INPUT(buffer, result, size)                                        \
    do {                                                                      \
        if (((result) = read_scanner_input(yyin, (buffer), (size_t)(size))) < 0) \
            YY_FATAL_ERROR("input in flex scanner failed");                   \
    } while (0)

#endif
