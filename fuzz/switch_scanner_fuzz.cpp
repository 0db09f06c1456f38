// Feeds arbitrary bytes through each of switch_checker's two scanners
// alone (the file scanner and the stream scanner, from memory), token by
// token to the end of the input, and resets all scanner state afterwards.
// Besides the sanitizers' findings, a fault is a token code outside the
// scanner's vocabulary (0 to 255 for single bytes, the named tokens from
// 258 to 269), or the two scanners splitting the input differently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "switch_scanners.h"

namespace {

struct returned_token {
    int code;
    int length;
    bool operator==(const returned_token &other) const
    {
        return code == other.code && length == other.length;
    }
};

std::vector<returned_token> tokens_of(switch_scanner scanner, const uint8_t *data, size_t size)
{
    std::vector<returned_token> tokens;
    scan_bytes(scanner, data, size);
    for (;;) {
        int code = yylex();
        if (code == 0)
            break;
        bool character = code > 0 && code <= 255;
        bool named = code >= IDENTIFIER && code <= AND;
        if (!character && !named) {
            fprintf(stderr, "%s: token code %d\n", scanner_names[scanner], code);
            abort();
        }
        tokens.push_back({code, scanner == FILE_SCANNER ? file_leng : stream_leng});
    }
    scanner_destroy(scanner);
    return tokens;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (tokens_of(FILE_SCANNER, data, size) != tokens_of(STREAM_SCANNER, data, size)) {
        fprintf(stderr, "the file and stream scanners split the input differently\n");
        abort();
    }
    return 0;
}
