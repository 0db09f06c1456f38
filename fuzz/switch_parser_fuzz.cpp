// Feeds arbitrary bytes through switch_checker's scanner and parser to the
// verdict, as the program would check a file holding them, and resets all
// scanner and parser state afterwards. The parser is built with an
// acceptance that returns instead of ending the process (switch_accept.h),
// and the verdicts go to /dev/null.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "discard_output.h"
#include "sc_file.tab.hpp"
#include "switch_checker.yy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    yy_scan_bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // 0 accepted, 1 syntax error, 2 stack exhausted: nothing else.
    int verdict = yyparse();
    if (verdict < 0 || verdict > 2)
        abort();
    yylex_destroy();
    return 0;
}
