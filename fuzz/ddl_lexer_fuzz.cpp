// Feeds arbitrary bytes through ddl_lexer's scanner, as the program would
// scan a "test.txt" holding them, and resets all scanner state afterwards.
// The token lines go to /dev/null: the sanitizers are the judges.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ddl_lexer.yy.h"
#include "discard_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    yy_scan_bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    yylex();
    yylex_destroy();
    return 0;
}
