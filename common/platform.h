#ifndef COMMON_PLATFORM_H
#define COMMON_PLATFORM_H

// Everything the programs ask of the operating system beyond the standard
// library, in one place. Each platform family has its own source:
//   platform_posix.cpp    POSIX.1-2008 systems: Linux, macOS, the BSDs; and
//                         WebAssembly, built with emscripten, run by node
//   platform_windows.cpp  Windows, built with MinGW-w64
// common/CMakeLists.txt picks the one that fits the target, and its
// configuration (platform_posix.cpp lists them). The scanners,
// the grammar and the explaining code call only these functions.

#include <cstddef>
#include <cstdio>

// Reads at most `size` bytes of `fd` into `buffer` with one read, retried
// when a signal interrupts it: the count, 0 at the end of the input, -1 on
// a read error. Descriptors opened by fopen in mode "r" read in the
// platform's text mode (on Windows: CR LF gives LF, and 0x1A ends the input).
long platform_read(int fd, char *buffer, size_t size);

// Whether a read of `fd` would return at once: bytes wait, the writer has
// gone (the read gives 0), or there is an error to report. Does not wait.
// Always false where the platform cannot tell without reading (Windows,
// WebAssembly), and in a build that takes their path (ONE_READ_PER_REFILL):
// there a scanner's refill is one read of what is there.
bool platform_input_ready(int fd);

// Waits until a read of `fd` would return, but not past `deadline` (on the
// clock of platform_clock_ns): whether it would. Always false, at once,
// where platform_input_ready is.
bool platform_input_arrives(int fd, long long deadline);

// A monotonic clock in nanoseconds, for the waits above.
long long platform_clock_ns();

// Whether `fd` is a regular file: all of its bytes are there, and its
// lines can be read again with platform_read_at.
bool platform_is_regular_file(int fd);

// Whether `fd` is a terminal (a console window on Windows), where output
// should show line by line.
bool platform_is_terminal(int fd);

// Reads at most `size` bytes of the regular file `fd` from `offset` on,
// counted as the program's reads see the file (after text-mode translation),
// without moving where those reads go on: the count, or -1 on an error.
long platform_read_at(int fd, char *buffer, size_t size, long long offset);

// Makes `stream` go out line by line through `buffer` of `size` bytes, so
// that its lines and another stream's keep their order in one pipe. Where
// the C library has no line buffering (Windows' takes it for full
// buffering), the stream goes out unbuffered instead.
void platform_line_buffered(FILE *stream, char *buffer, size_t size);

// Discards what waits to be read on the terminal `fd` (typed or pasted
// ahead of the program's reads): the complete lines are read and counted,
// waiting briefly for the rest of a paste on its way, and then the
// terminal's input queue is flushed, which drops an unfinished line too.
// `rest_of_line`: the line the program read is not complete yet, so the
// first line end ends it and is not counted. Returns the number of lines
// discarded; 0 where the platform keeps them (WebAssembly under node).
long platform_discard_typed_ahead(int fd, bool rest_of_line);

#endif
