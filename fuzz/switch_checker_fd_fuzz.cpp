// Feeds bytes to switch_checker through a real file descriptor, as the
// program reads a pipe or a file: a writer thread writes them into a pipe
// in chunks of fuzzer-chosen sizes, waiting for each chunk to be drained,
// and the scanner reads the other end through its YY_INPUT. So the read
// loop of scanner_input.h, its short reads, the growth of the scanner's
// buffer and its limit, and the stream scanner's early verdict all run.
//
// The input is a 4-byte header, then the bytes to feed. Bit 0 of the first
// header byte picks the scanner that reads the pipe (0 the file scanner,
// 1 the stream scanner); each of the next three bytes is a chunk size, from
// 1 to 64 bytes (low 6 bits, plus 1) times 1, 8, 64 or 512 (top 2 bits), and
// the writer cycles through the three.
//
// The scanners here are built with a first buffer of 16 bytes and a longest
// token of 256 (CMakeLists.txt), so that short inputs make the buffer grow
// and reach its limit. A fault is any of:
// - the file and stream scanners reading from memory (yy_scan_bytes) reach
//   different verdicts;
// - the verdict through the pipe differs from the one from memory;
// - through the pipe, a scanner stops with a fatal error where every text
//   matched, whitespace runs included, is well within the longest token;
// - where some text is longer, the tokens read through the pipe differ from
//   those from memory, the scan overflows where no text is longer than the
//   longest token, or it does not where one is.
//
// The overflow ends in flex's fatal error, which the program turns into
// exit(2). Here the scanners' YY_FATAL_ERROR returns to this harness with
// longjmp (switch_scanners.h), which is sound only over the scanner's own
// frames: they hold no objects to destroy, and the refused buffer has been
// freed by scanner_input.h's yyrealloc, so yylex_destroy leaves nothing
// behind. A longjmp out of the parser would leak its stack, which grows by
// malloc, so the parser runs through the pipe only on inputs where no
// overflow can happen; the others are scanned through the pipe token by
// token.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "discard_output.h"
#include "fd_feed.h"
#include "switch_scanners.h"

namespace {

constexpr size_t HEADER_SIZE = 4;

// Texts up to this length always fit the scanner's buffer, together with
// the byte past them that a scanner may look at.
constexpr int ALWAYS_FITS = LONGEST_TOKEN - 2;

struct returned_token {
    int code;
    int length;
    bool operator==(const returned_token &other) const
    {
        return code == other.code && length == other.length;
    }
};

size_t chunk_size(uint8_t byte)
{
    return static_cast<size_t>(1 + (byte & 0x3f)) << ((byte >> 6) * 3);
}

int current_length()
{
    return current_scanner == FILE_SCANNER ? file_leng : stream_leng;
}

// The verdict from memory; longest_match tells the longest text matched.
int parse_memory(switch_scanner scanner, const uint8_t *data, size_t size)
{
    longest_match = 0;
    scan_bytes(scanner, data, size);
    int verdict = yyparse();
    scanner_destroy(scanner);
    return verdict;
}

// The verdict through the pipe; any fatal scanner error aborts.
int parse_fd(switch_scanner scanner, const uint8_t *data, size_t size, const size_t *chunks)
{
    fd_feed feed(data, size, chunks, 3);
    FILE *file = fdopen(feed.read_fd(), "r");
    if (file == nullptr)
        abort();
    scan_file(scanner, file);
    int verdict = yyparse();
    scanner_destroy(scanner);
    feed.finish(file);
    return verdict;
}

std::vector<returned_token> tokens_memory(switch_scanner scanner, const uint8_t *data, size_t size)
{
    std::vector<returned_token> tokens;
    longest_match = 0;
    scan_bytes(scanner, data, size);
    while (int code = yylex())
        tokens.push_back({code, current_length()});
    scanner_destroy(scanner);
    return tokens;
}

// Reads the tokens of `file` into `tokens`: whether the scan overflowed.
bool tokens_fd(switch_scanner scanner, FILE *file, std::vector<returned_token> &tokens)
{
    jmp_buf overflow;
    scan_file(scanner, file);
    if (setjmp(overflow) != 0) {
        fatal_return = nullptr;
        if (strstr(fatal_message, "overflow") == nullptr) {
            fprintf(stderr, "%s: fatal scanner error: %s\n", scanner_names[scanner], fatal_message);
            abort();
        }
        scanner_destroy(scanner);
        return true;
    }
    fatal_return = &overflow;
    while (int code = yylex())
        tokens.push_back({code, current_length()});
    fatal_return = nullptr;
    scanner_destroy(scanner);
    return false;
}

[[noreturn]] void fault(const char *what, switch_scanner scanner)
{
    fprintf(stderr, "%s through a pipe: %s\n", scanner_names[scanner], what);
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t input_size)
{
    if (input_size < HEADER_SIZE)
        return 0;
    switch_scanner scanner = (input[0] & 1) ? STREAM_SCANNER : FILE_SCANNER;
    const size_t chunks[3] = {chunk_size(input[1]), chunk_size(input[2]), chunk_size(input[3])};
    const uint8_t *data = input + HEADER_SIZE;
    size_t size = input_size - HEADER_SIZE;

    int verdict = parse_memory(FILE_SCANNER, data, size);
    if (parse_memory(STREAM_SCANNER, data, size) != verdict) {
        fprintf(stderr, "verdicts from memory differ between the scanners\n");
        abort();
    }
    if (longest_match <= ALWAYS_FITS) {
        if (parse_fd(scanner, data, size, chunks) != verdict)
            fault("the verdict differs from the one from memory", scanner);
        return 0;
    }

    std::vector<returned_token> expected = tokens_memory(scanner, data, size);
    int longest = longest_match;
    std::vector<returned_token> tokens;
    fd_feed feed(data, size, chunks, 3);
    FILE *file = fdopen(feed.read_fd(), "r");
    if (file == nullptr)
        abort();
    bool overflowed = tokens_fd(scanner, file, tokens);
    feed.finish(file);
    if (tokens.size() > expected.size() || !std::equal(tokens.begin(), tokens.end(), expected.begin()))
        fault("the tokens differ from those from memory", scanner);
    if (!overflowed && tokens.size() != expected.size())
        fault("the scan ended early", scanner);
    if (!overflowed && longest > LONGEST_TOKEN)
        fault("a text longer than the longest token was taken", scanner);
    return 0;
}
