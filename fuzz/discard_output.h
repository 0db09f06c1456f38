// Included by a fuzz target whose scanner or parser prints: the lines go to
// /dev/null, since the sanitizers, not the output, judge each input.
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return freopen("/dev/null", "w", stdout) == nullptr;
}
