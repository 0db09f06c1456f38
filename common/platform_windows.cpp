// The platform layer (platform.h) for Windows, built with MinGW-w64 against
// the C runtime msvcrt. A descriptor that fopen opened in mode "r" is in
// text mode there: its reads turn CR LF into LF and end the input at a
// 0x1A byte. Windows has no call that says whether a pipe or a console
// would answer a read at once, so a scanner's refill is one read of what
// the descriptor hands over (a pipe hands over what its writer has written).
#include "platform.h"
#include "stage_limits.h"

#include <climits>
#include <io.h>
#include <windows.h>

long platform_read(int fd, char *buffer, size_t size)
{
    return _read(fd, buffer, size < (size_t)INT_MAX ? (unsigned)size : (unsigned)INT_MAX);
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
    return (long long)GetTickCount64() * 1000000LL;
}

bool platform_is_regular_file(int fd)
{
    HANDLE handle = (HANDLE)_get_osfhandle(fd);
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

// A console, not any character device: _isatty would say yes for NUL too.
bool platform_is_terminal(int fd)
{
    HANDLE handle = (HANDLE)_get_osfhandle(fd);
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Offsets count the bytes that text-mode reads give, which differ from the
// file's own where a CR LF stands. So the file is read again from its start
// through the same translation, `offset` bytes are passed over, and then
// the descriptor goes back to where the program's reads had left it.
long platform_read_at(int fd, char *buffer, size_t size, long long offset)
{
    long long resume = _lseeki64(fd, 0, SEEK_CUR);
    if (resume < 0 || _lseeki64(fd, 0, SEEK_SET) != 0)
        return -1;
    long total = 0;
    char passed[SIDE_READ_SIZE];
    while (offset > 0) {
        unsigned piece = offset < (long long)sizeof passed ? (unsigned)offset : sizeof passed;
        int count = _read(fd, passed, piece);
        if (count <= 0) {
            total = count < 0 ? -1 : 0;
            offset = -1;
            break;
        }
        offset -= count;
    }
    // A text-mode read may give fewer bytes than asked with more to come.
    while (offset == 0 && (size_t)total < size) {
        size_t left = size - (size_t)total;
        int count = _read(fd, buffer + total, left < TEXT_LINE_READ_SIZE ? (unsigned)left : (unsigned)TEXT_LINE_READ_SIZE);
        if (count < 0)
            total = -1;
        if (count <= 0)
            break;
        total += count;
    }
    _lseeki64(fd, resume, SEEK_SET);
    return total;
}

void platform_line_buffered(FILE *stream, char *, size_t)
{
    setvbuf(stream, nullptr, _IONBF, 0);
}

// The console holds what was typed ahead as input events: the Enter key
// presses among them are counted, then the console's input is flushed.
long platform_discard_typed_ahead(int fd, bool rest_of_line)
{
    HANDLE handle = (HANDLE)_get_osfhandle(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    INPUT_RECORD events[256];
    DWORD count = 0;
    long lines = 0;
    if (PeekConsoleInputA(handle, events, 256, &count)) {
        for (DWORD i = 0; i < count; i++) {
            if (events[i].EventType != KEY_EVENT || !events[i].Event.KeyEvent.bKeyDown
                || events[i].Event.KeyEvent.wVirtualKeyCode != VK_RETURN)
                continue;
            if (rest_of_line)
                rest_of_line = false;
            else
                lines++;
        }
    }
    FlushConsoleInputBuffer(handle);
    return lines;
}
