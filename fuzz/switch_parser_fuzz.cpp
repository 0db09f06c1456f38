// Feeds arbitrary bytes through switch_checker's parser to the verdict,
// once with each of its two scanners (the file scanner and the stream
// scanner, from memory), as the program would check a file holding them,
// and resets all scanner and parser state afterwards. The parser is built
// with an acceptance that returns instead of ending the process
// (switch_accept.h), and the verdicts go to /dev/null. Besides the
// sanitizers' findings, a fault is a verdict other than accepted (0),
// syntax error (1) or stack exhausted (2), or two scanners leading to
// different verdicts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "discard_output.h"
#include "switch_scanners.h"

namespace {

int verdict_of(switch_scanner scanner, const uint8_t *data, size_t size)
{
    scan_bytes(scanner, data, size);
    int verdict = yyparse();
    scanner_destroy(scanner);
    if (verdict < 0 || verdict > 2) {
        fprintf(stderr, "%s: verdict %d\n", scanner_names[scanner], verdict);
        abort();
    }
    return verdict;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int file_verdict = verdict_of(FILE_SCANNER, data, size);
    int stream_verdict = verdict_of(STREAM_SCANNER, data, size);
    if (file_verdict != stream_verdict) {
        fprintf(stderr, "verdicts differ: file scanner %d, stream scanner %d\n",
                file_verdict, stream_verdict);
        abort();
    }
    return 0;
}
