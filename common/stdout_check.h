#ifndef COMMON_STDOUT_CHECK_H
#define COMMON_STDOUT_CHECK_H

// Guards against losing output silently. Call it first thing in main: it
// registers an exit handler that flushes standard output and, when any write
// to it failed (the stream's error flag, the final flush or the close),
// writes "<program>: write error: <reason>" on standard error and ends the
// process with status 2. The handler runs however the process exits
// normally: a return from main, or exit() from deep inside a parser.
void check_stdout_at_exit(const char *program);

// Ends the process at once, the way the exit handler does, when a write to
// standard output has already failed (the stream's error flag), so that a
// program whose output is gone stops working for it. It writes nothing:
// call it after a write, or after fflush(stdout) to have stdio's buffer
// written now.
void check_stdout_now();

#endif
