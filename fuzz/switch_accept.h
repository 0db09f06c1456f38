// Included ahead of the grammar in the parser fuzz build: an accepted input
// prints its verdict (INPUT_ACCEPTED, defined by the grammar before its
// rules use this) and returns from yyparse, so the fuzzer's process goes
// on to the next input.
#include <cstdio>
#define ACCEPT_INPUT()               \
    do {                             \
        puts(INPUT_ACCEPTED);        \
        YYACCEPT;                    \
    } while (0)
