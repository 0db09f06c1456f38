// The platform layer (platform.h) for POSIX.1-2008 systems: Linux, macOS,
// FreeBSD and the other BSDs, and WebAssembly built with emscripten and run
// by node, whose files the program reads directly (NODERAWFS) through
// emscripten's POSIX layer. Nothing here goes beyond POSIX.1-2008, so the
// build may ask for exactly that (-D_POSIX_C_SOURCE=200809L).
//
// Its configurations, which common/CMakeLists.txt sets:
//   POLL_CANNOT_TELL     poll cannot say whether a read would return at
//                        once (emscripten's cannot ask node's streams): a
//                        scanner's refill is one read of what is there, and
//                        what was typed ahead stays with the terminal, which
//                        node hands over as it reads it. Set for WebAssembly.
//   ONE_READ_PER_REFILL  a scanner's refill is one read of what is there, as
//                        where the platform cannot tell (Windows,
//                        WebAssembly): a Linux build that runs that path
//                        through the native suite (CMake option of that name).
//   WAIT_BY_SELECT       every wait for input by select(), the path macOS
//                        takes for terminals, tested on any system.
#include "platform.h"
#include "stage_limits.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#if defined(POLL_CANNOT_TELL) && !defined(ONE_READ_PER_REFILL)
#define ONE_READ_PER_REFILL
#endif

// Asking whether a read would return: for the scanners' refills and for
// what was typed ahead, where poll can tell.
#ifndef POLL_CANNOT_TELL
namespace {

// Whether a read of `fd` would return within `timeout_ms` (0: at once),
// asked of select.
bool select_ready(int fd, int timeout_ms)
{
    if (fd < 0 || fd >= FD_SETSIZE)
        return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    struct timeval wait = {(time_t)(timeout_ms / 1000), (suseconds_t)(timeout_ms % 1000) * 1000};
    return select(fd + 1, &readable, nullptr, nullptr, &wait) > 0 && FD_ISSET(fd, &readable);
}

// Whether a read of `fd` would return within `timeout_ms`. The answer is
// taken from what poll says of the descriptor, not from its count: macOS's
// poll answers POLLNVAL at once for terminals and other devices, which it
// cannot wait on, and select waits on those instead. Any failure of the
// wait (an interrupting signal) counts as "not ready": the caller then
// hands over what it has, where a wrong "ready" would block in the read.
// A build with WAIT_BY_SELECT takes select for every descriptor, so that
// the path macOS takes for terminals is tested on any system.
bool ready_within(int fd, int timeout_ms)
{
#ifndef WAIT_BY_SELECT
    struct pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) < 0)
        return false;
    if ((ready.revents & POLLNVAL) == 0)
        return (ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
#endif
    return select_ready(fd, timeout_ms);
}

}  // namespace
#endif

long platform_read(int fd, char *buffer, size_t size)
{
    if (size > (size_t)SSIZE_MAX)
        size = (size_t)SSIZE_MAX;
    for (;;) {
        ssize_t count = read(fd, buffer, size);
        if (count >= 0 || errno != EINTR)
            return (long)count;
    }
}

#ifdef ONE_READ_PER_REFILL
bool platform_input_ready(int)
{
    return false;
}

bool platform_input_arrives(int, long long)
{
    return false;
}
#else
bool platform_input_ready(int fd)
{
    return ready_within(fd, 0);
}

bool platform_input_arrives(int fd, long long deadline)
{
    long long left = deadline - platform_clock_ns();
    if (left <= 0)
        return false;
    // poll and select count milliseconds: round up, so a wait is never cut short.
    long long milliseconds = (left + 999999) / 1000000;
    return ready_within(fd, milliseconds < INT_MAX ? (int)milliseconds : INT_MAX);
}
#endif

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

#ifdef POLL_CANNOT_TELL
long platform_discard_typed_ahead(int, bool)
{
    return 0;
}
#else
long platform_discard_typed_ahead(int fd, bool rest_of_line)
{
    // A paste reaches the terminal as one burst: a pause ends it.
    // In canonical mode a terminal is readable once a complete line waits.
    long lines = 0;
    char buffer[SIDE_READ_SIZE];
    while (ready_within(fd, PASTE_PAUSE_MS)) {
        long count = platform_read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (long i = 0; i < count; i++) {
            if (buffer[i] != '\n')
                continue;
            if (rest_of_line)
                rest_of_line = false;
            else
                lines++;
        }
    }
    tcflush(fd, TCIFLUSH);
    return lines;
}
#endif
