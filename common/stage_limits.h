#ifndef COMMON_STAGE_LIMITS_H
#define COMMON_STAGE_LIMITS_H

// The sizes the programs' explaining modes keep to, one knob a line: what it
// bounds, and when to change it. Messages that name a limit are built from
// these constants.

// ---- switch_checker's explanations ----

// Errors explained in one run; the run stops there (a file of mistakes on
// every line would otherwise bury the first ones). Raise it for longer reports.
enum { SC_MAX_ERRORS = 20 };
// The most tokens one repair inserts, deletes or replaces (a replacement is
// one step); the search grows with the vocabulary to this power.
enum { SC_REPAIR_MAX_COST = 3 };
// Tokens after a repair that the parser must shift for the repair to count.
enum { SC_REPAIR_CHECKED_TOKENS = 3 };
// How many tokens before the one where an error shows a repair may begin,
// within the current statement or label (the wrong word was often read
// before the error showed). Each one more multiplies the repairs tried.
enum { SC_REPAIR_LOOK_BACK = 8 };
// The most tokens one comment ("//" to the line's end, "/*" to "*/") may
// have to be deleted as one step; a longer one is deleted token by token.
enum { SC_COMMENT_TOKENS = 64 };
// Help lines shown for one error; the rest are counted ("and N more").
enum { SC_REPAIR_SHOWN = 5 };
// Valid repairs kept for one error; past it a repair is left out.
enum { SC_REPAIR_CANDIDATES = 4096 };
// Warnings kept while the file is read, before they are written in order
// among the errors; past it they are counted in a last note.
enum { SC_WARNINGS = 64 };
// The longest source line shown under a diagnostic, in bytes.
enum { SC_SOURCE_LINE = 4096 };
// Bytes of a token's text kept for messages (an identifier's or a number's
// text is cut after 40 of them, with "...").
enum { SC_TOKEN_TEXT = 44 };
// The parse tree is shown for statements of up to this many tokens; it keeps
// every token and node, 24 bytes and about as much again for each.
enum { SC_TREE_TOKENS = 100000 };

#endif
