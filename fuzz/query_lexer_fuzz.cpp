// Feeds arbitrary bytes through query_lexer's scanner the way the program
// hands it a typed line: at most 999 characters up to and including the
// first newline, NUL-terminated in its buffer (QUERY_LINE_SIZE), then yy_scan_string.
// All scanner state is reset afterwards; the listing goes to /dev/null.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "discard_output.h"
#include "query_lexer.yy.h"
#include "stage_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char query[QUERY_LINE_SIZE];
    size_t length = size < sizeof query - 1 ? size : sizeof query - 1;
    const void *newline = memchr(data, '\n', length);
    if (newline != nullptr)
        length = static_cast<const uint8_t *>(newline) - data + 1;
    memcpy(query, data, length);
    query[length] = '\0';

    yy_scan_string(query);
    yylex();
    yylex_destroy();
    return 0;
}
