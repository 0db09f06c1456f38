// Included ahead of switch_checker's two generated scanners in the fuzz
// build. Every match reports its length to the harness, and a fatal scanner
// error (such as "input buffer overflow") goes to the harness instead of
// ending the process: the harness either returns from the scan with
// longjmp or, where no such error may happen, aborts.
void switch_scanner_matched(int length);
[[noreturn]] void switch_scanner_fatal(const char *message);
#define YY_USER_ACTION switch_scanner_matched(yyleng);
#define YY_FATAL_ERROR(message) switch_scanner_fatal(message)
// flex's own fatal error function is then never called.
#pragma GCC diagnostic ignored "-Wunused-function"
