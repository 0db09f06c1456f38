// Included ahead of ddl_lexer's scanner in ddl_lexer_fd_fuzz: every match,
// blanks included, reports its rule number and length to the harness, and
// a fatal scanner error (a failed read, no memory) goes to the harness,
// which takes it for a fault.
void ddl_scanner_matched(int rule, int length);
[[noreturn]] void ddl_scanner_fatal(const char *message);
#define YY_USER_ACTION ddl_scanner_matched(yy_act, yyleng);
#define YY_FATAL_ERROR(message) ddl_scanner_fatal(message)
