// Feeds arbitrary bytes through switch_checker's explaining parser and
// scanner with the diagnostics (every error with its repairs), the trace and
// the parse tree on, as `SWITCH_CHECKER_EXPLAIN=1 SWITCH_CHECKER_TRACE=1
// SWITCH_CHECKER_TREE=1 switch_checker FILE` checks a file holding them. The bytes go into a memory file, so that the
// diagnostics read source lines back from a real descriptor. What the
// program writes goes nowhere: fuzz/run gives this target -close_fd_mask=3
// (switch_explain_fuzz.options), which keeps libFuzzer's and the
// sanitizers' own reports. Besides the sanitizers' findings, a fault is a
// verdict other than the plain parser's for the same bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "explain.h"
#include "switch_scanners.h"

int explain_lex_destroy(void);

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("SWITCH_CHECKER_EXPLAIN", "1", 1);
    setenv("SWITCH_CHECKER_TRACE", "1", 1);
    setenv("SWITCH_CHECKER_TREE", "1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int fd = memfd_create("in.txt", 0);
    if (fd < 0 || write(fd, data, size) != (ssize_t)size || lseek(fd, 0, SEEK_SET) != 0)
        abort();
    FILE *input = fdopen(fd, "r");
    if (input == nullptr || !start_explaining("in.txt", input))
        abort();
    int explained = explaining_parse(input, tracing_asked());
    explain_lex_destroy();
    fclose(input);

    scan_bytes(FILE_SCANNER, data, size);
    int plain = yyparse();
    scanner_destroy(FILE_SCANNER);
    if (explained != plain) {
        fprintf(stderr, "verdicts differ: explaining parser %d, plain parser %d\n",
                explained, plain);
        // Standard error is buffered while tracing.
        fflush(stderr);
        abort();
    }
    return 0;
}
