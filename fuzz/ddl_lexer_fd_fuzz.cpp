// Feeds bytes to ddl_lexer's scanner through a real file descriptor, as the
// program reads a test.txt that is a pipe: a writer thread writes them into
// a pipe in chunks of fuzzer-chosen sizes, waiting for each chunk to be
// drained (fd_feed.h), and the scanner reads the other end through its
// YY_INPUT. So the read loop of scanner_input.h, its short reads and the
// growth of the scanner's buffer run, and the back-up of a two-word keyword
// begun at the end of one read and finished in the next.
//
// The input is a 3-byte header, then the bytes to feed. Each header byte is
// a chunk size, from 1 to 64 bytes (low 6 bits, plus 1) times 1, 8, 64 or
// 512 (top 2 bits), and the writer cycles through the three.
//
// The scanner here starts with a buffer of 16 bytes (CMakeLists.txt), so
// that short inputs make it grow and refill often. A fault is any of:
// - the matches through the pipe (each match's rule and length, in order,
//   blanks included) differ from those of the same bytes from memory;
// - the scanner stops with a fatal error.
// The token lines go to /dev/null: they follow from the matches.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ddl_lexer_fd.yy.h"
#include "discard_output.h"
#include "fd_feed.h"

namespace {

constexpr size_t HEADER_SIZE = 3;

struct rule_match {
    int rule;
    int length;
    bool operator==(const rule_match &other) const
    {
        return rule == other.rule && length == other.length;
    }
};

std::vector<rule_match> *matches = nullptr;

size_t chunk_size(uint8_t byte)
{
    return static_cast<size_t>(1 + (byte & 0x3f)) << ((byte >> 6) * 3);
}

std::vector<rule_match> scan_memory(const uint8_t *data, size_t size)
{
    std::vector<rule_match> found;
    matches = &found;
    yy_scan_bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    yylex();
    yylex_destroy();
    matches = nullptr;
    return found;
}

std::vector<rule_match> scan_fd(const uint8_t *data, size_t size, const size_t *chunks)
{
    std::vector<rule_match> found;
    fd_feed feed(data, size, chunks, 3);
    FILE *file = fdopen(feed.read_fd(), "r");
    if (file == nullptr)
        abort();
    matches = &found;
    yyin = file;
    yylex();
    yylex_destroy();
    matches = nullptr;
    feed.finish(file);
    return found;
}

}  // namespace

void ddl_scanner_matched(int rule, int length)
{
    if (matches != nullptr)
        matches->push_back({rule, length});
}

void ddl_scanner_fatal(const char *message)
{
    fprintf(stderr, "ddl_lexer's scanner through a pipe: fatal error: %s\n", message);
    abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t input_size)
{
    if (input_size < HEADER_SIZE)
        return 0;
    const size_t chunks[3] = {chunk_size(input[0]), chunk_size(input[1]), chunk_size(input[2])};
    const uint8_t *data = input + HEADER_SIZE;
    size_t size = input_size - HEADER_SIZE;

    std::vector<rule_match> expected = scan_memory(data, size);
    if (scan_fd(data, size, chunks) != expected) {
        fprintf(stderr, "ddl_lexer's scanner through a pipe: the matches differ from those"
                        " from memory\n");
        abort();
    }
    return 0;
}
