#ifndef COMMON_STAGE_LIMITS_H
#define COMMON_STAGE_LIMITS_H

// Every size and wait of the programs that a builder may tune or a reader
// must know, in one place, each with what it is and when to change it.
// A knob in #ifndef may be set by the build (-DNAME=VALUE, or a CMake cache
// variable where one is named); a knob without it is part of what a
// program does, and changing it changes the program's output. Messages
// that name a limit are built from these constants.

// ---- Scanners reading a file (scanner_input.h) -------------------------

// The longest token a scanner reading a file takes, in bytes. A longer one
// ends the scan with the scanner's own "input buffer overflow" error
// (status 2). The scanner's buffer size is an int that doubles as a token
// outgrows it: a buffer of 1 GiB would overflow it at the next doubling,
// so the buffer stops at this size plus its two end-of-buffer bytes. Lower
// it (CMake: -DLONGEST_TOKEN=BYTES) to bound the memory a scan may take;
// the tests and fuzz targets build programs with a small one to reach the
// overflow with a small input.
#ifndef LONGEST_TOKEN
#define LONGEST_TOKEN (512L << 20)
#endif

// How long a scanner's refill may wait for a pipe's writer to fill a
// request that only a grown buffer makes, per MiB asked, in nanoseconds
// (scanner_input.h tells why). A writer that keeps up needs about a
// millisecond per MiB; raise it only for a writer known to be slower.
#ifndef REFILL_WAIT_NS_PER_MIB
#define REFILL_WAIT_NS_PER_MIB 4000000LL
#endif

// ---- The token listers ---------------------------------------------------

// The listers' own output buffer, in bytes (token_output.h): the token
// lines gather there and go out in one write when it is full. bench/README.md
// has the runs that chose 64 KiB; a larger one gains nothing measurable.
#ifndef TOKEN_OUTPUT_SIZE
#define TOKEN_OUTPUT_SIZE (1 << 16)
#endif

// query_lexer's line buffer, in bytes: a query line of at most
// QUERY_LINE_SIZE - 1 characters and the terminating NUL. The program's
// contract (999 characters, its warnings and manual page) rests on it.
#define QUERY_LINE_SIZE 1000

// The line buffers of standard output and standard error while a lister
// explains its tokens (token_explain.cpp), in bytes. A longer line goes
// out in pieces, still in order; there is no reason to change it.
#ifndef EXPLAIN_LINE_BUFFER_SIZE
#define EXPLAIN_LINE_BUFFER_SIZE 4096
#endif

// How many bytes of the token before a lister's explaining mode keeps for
// its notes on two-word keywords (token_explain.cpp). It must exceed the
// first word of every two-word keyword (lister_keywords.h: PRIMARY and
// FOREIGN, 7 bytes), or those notes are lost.
#define NOTE_PREVIOUS_TOKEN_SIZE 16

// ---- The platform layer (platform.h) -------------------------------------

// The pause, in milliseconds, that ends a paste on a terminal when
// query_lexer discards what was typed or pasted after its line (POSIX).
// Raise it for a terminal that delivers a paste slowly (a slow remote link).
#ifndef PASTE_PAUSE_MS
#define PASTE_PAUSE_MS 20
#endif

// The pieces, in bytes, in which the platform layer reads what it reads on
// the side of the scanners: what was typed ahead (POSIX), the bytes passed
// over to reach a line of a text-mode file and that line itself (Windows).
// Only the number of reads depends on them.
#define SIDE_READ_SIZE 4096
#define TEXT_LINE_READ_SIZE (1 << 16)

// ---- const_fold ----------------------------------------------------------

// The bad lines of a table file (CONST_FOLD_TABLE) that const_fold reports:
// at the next one, a note says that more follow, and the reading stops.
// Enough for a learner to start on, and a bounded message for any file, a
// never-ending one included. Its manual page names the number.
#define TABLE_MESSAGES 10

// ---- switch_checker's explaining mode (switch_checker/repair.h) -------

// Errors explained in one run; the run stops there (a file of mistakes on
// every line would otherwise bury the first ones). Raise it for longer reports.
#define SC_MAX_ERRORS 20
// The most tokens one repair inserts, deletes or replaces (a replacement is
// one step); the search grows with the vocabulary to this power.
#define SC_REPAIR_MAX_COST 3
// Tokens after a repair that the parser must shift for the repair to count.
#define SC_REPAIR_CHECKED_TOKENS 3
// How many tokens before the one where an error shows a repair may begin,
// within the current statement or label (the wrong word was often read
// before the error showed). Each one more multiplies the repairs tried.
#define SC_REPAIR_LOOK_BACK 8
// The most tokens one comment ("//" to the line's end, "/*" to "*/") may
// have to be deleted as one step; a longer one is deleted token by token.
#define SC_COMMENT_TOKENS 64
// How far, in tokens, the parse after a repair that stopped may fall behind
// one still going and still rank before it (a learner more likely meant it):
// the tokens between them are kept, 80 bytes each. Past it, it ranks after.
#define SC_REPAIR_BEHIND 4096
// Help lines shown for one error; the rest are counted ("and N more").
#define SC_REPAIR_SHOWN 5
// Valid repairs kept for one error; past it a repair is left out.
#define SC_REPAIR_CANDIDATES 4096
// Warnings kept while the file is read, before they are written in order
// among the errors; past it they are counted in a last note.
#define SC_WARNINGS 64
// The longest source line shown under a diagnostic, in bytes.
#define SC_SOURCE_LINE 4096
// Bytes of a token's text kept for messages (an identifier's or a number's
// text is cut after 40 of them, with "...").
#define SC_TOKEN_TEXT 44
// The parse tree is shown for statements of up to this many tokens; it keeps
// every token and node, 24 bytes and about as much again for each.
#define SC_TREE_TOKENS 100000

#endif
