// Included ahead of the grammar in the parser fuzz build: an accepted input
// prints its verdict and returns from yyparse, so the fuzzer's process goes
// on to the next input.
#include <cstdio>
#define ACCEPT_INPUT()               \
    do {                             \
        puts("Input accepted.");     \
        YYACCEPT;                    \
    } while (0)
