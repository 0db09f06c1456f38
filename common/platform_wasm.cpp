// The platform layer (platform.h) for WebAssembly, built with emscripten
// and run by node, whose files the program reads directly (NODERAWFS).
// emscripten's poll cannot ask node's streams whether a read would return
// at once, so a scanner's refill is one read of what the descriptor hands
// over; the rest is emscripten's POSIX layer.
#include "platform.h"

#include <cerrno>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

long platform_read(int fd, char *buffer, size_t size)
{
    for (;;) {
        ssize_t count = read(fd, buffer, size);
        if (count >= 0 || errno != EINTR)
            return (long)count;
    }
}

bool platform_input_ready(int)
{
    return false;
}

bool platform_input_arrives(int, long long)
{
    return false;
}

long long platform_clock_ns()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

bool platform_is_regular_file(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool platform_is_terminal(int fd)
{
    return isatty(fd) != 0;
}

long platform_read_at(int fd, char *buffer, size_t size, long long offset)
{
    return (long)pread(fd, buffer, size, (off_t)offset);
}

void platform_line_buffered(FILE *stream, char *buffer, size_t size)
{
    setvbuf(stream, buffer, _IOLBF, size);
}

// node hands a terminal's input to the program as it reads it; there is no
// queue to flush, and what was typed ahead stays with the terminal.
long platform_discard_typed_ahead(int, bool)
{
    return 0;
}
