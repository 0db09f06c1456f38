#include "stdout_check.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *checked_program = "";

void report_lost_output()
{
    int error = 0;
    if (fflush(stdout) != 0)
        error = errno;
    else if (ferror(stdout))
        error = errno != 0 ? errno : EIO;
    // Closing can report a delayed failure too (a full disk over a network).
    if (fclose(stdout) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return;
    fprintf(stderr, "%s: write error: %s\n", checked_program, strerror(error));
    // At once: the exit handlers have run, and this is one of them.
    _Exit(2);
}

}  // namespace

void check_stdout_at_exit(const char *program)
{
    checked_program = program;
    atexit(report_lost_output);
}
