// Feeds arbitrary bytes through switch_checker's scanner alone, token by
// token to the end of the input, and resets all scanner state afterwards.
// Besides the sanitizers' findings, a token code outside the scanner's
// vocabulary (0 to 255 for single bytes, the named tokens from 258 to 269)
// is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sc_file.tab.hpp"
#include "switch_checker.yy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    yy_scan_bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    for (;;) {
        int code = yylex();
        if (code == 0)
            break;
        bool character = code > 0 && code <= 255;
        bool named = code >= IDENTIFIER && code <= AND;
        if (!character && !named)
            abort();
    }
    yylex_destroy();
    return 0;
}
