#include "stdout_check.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *checked_program = "";

[[noreturn]] void report_write_error(int error)
{
    fprintf(stderr, "%s: write error: %s\n", checked_program, strerror(error));
    // Whatever standard error still buffers goes out before the process ends.
    fflush(stderr);
    _Exit(2);
}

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
    if (error != 0)
        report_write_error(error);
}

}  // namespace

void check_stdout_at_exit(const char *program)
{
    checked_program = program;
    atexit(report_lost_output);
}

void check_stdout_now()
{
    // The failed write set errno, and nothing since has had reason to.
    if (ferror(stdout))
        report_write_error(errno != 0 ? errno : EIO);
}
