#include "typed_ahead.h"

#if __has_include(<termios.h>)

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Whether a read of `fd` would return within `timeout_ms`. In canonical
// mode a terminal is readable once a complete line waits.
bool readable_within(int fd, int timeout_ms)
{
    struct pollfd ready = {fd, POLLIN, 0};
    return poll(&ready, 1, timeout_ms) > 0 && (ready.revents & POLLIN) != 0;
}

}  // namespace

bool input_is_terminal(int fd)
{
    return isatty(fd) != 0;
}

long discard_typed_ahead(int fd, bool rest_of_line)
{
    // A paste reaches the terminal as one burst: a pause of 20 ms ends it.
    const int pause_ms = 20;
    long lines = 0;
    char buffer[4096];
    while (readable_within(fd, pause_ms)) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; i++) {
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

#else

// No terminal control here: what was typed ahead stays.
bool input_is_terminal(int)
{
    return false;
}

long discard_typed_ahead(int, bool)
{
    return 0;
}

#endif
