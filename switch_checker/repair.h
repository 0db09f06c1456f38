#ifndef SWITCH_CHECKER_REPAIR_H
#define SWITCH_CHECKER_REPAIR_H

// The search for repairs at a syntax error and their ranking, over the
// parser's automaton (lr.h) and the tokens read (explain.h). Nothing here
// writes anything; the diagnostics print what it finds.
//
// A repair edits one stretch of tokens: at token `at` it deletes `deleted`
// tokens and puts `insert_count` in their place. Its cost is the tokens it
// touches, a replacement counting once: the larger of the two counts. A
// whole comment deleted counts as one. `at` lies between the start of the
// statement or label where the error showed and the error's token.
//
// A repair is valid when the parser, after it, shifts every token up to the
// error's and the next SC_REPAIR_CHECKED_TOKENS tokens after the repair, or
// reaches the statement's closing '}' before with nothing but blanks and
// line ends after it (the whole-file rule). When no repair up to SC_REPAIR_MAX_COST passes
// that rule, one token checked after the repair is enough (the next mistake
// may stand right after this one); when none passes that either, reaching
// the '}' is enough, whatever follows.

#include "stage_limits.h"
#include "explain.h"
#include "lr.h"

struct repair {
    long long at;
    int deleted;
    int inserted[SC_REPAIR_MAX_COST];
    int insert_count;
    bool comment;  // deletes the comment that begins at `at`
    int outcome;   // what the parse does after it (repair_outcome)
    int learner;   // how likely a learner meant it (higher first)
};

// The parser after a repair, parsed on through the input until its next
// error or the verdict.
struct repair_outcome {
    int floor;          // entries of the error stack below it that it kept
    short top[2 * SC_REPAIR_LOOK_BACK + 16];  // its own entries above them, as checked
    short *stack;       // ... and while it parses on (room for a whole stack)
    int top_depth;
    long long next;     // the next input token
    bool accepted;      // the statement's closing '}' was reached
    bool trailing;      // ... with more than blanks after it (the token `next`)
    bool live;
    bool exhausted;
    int merged_into;    // another outcome that it met on the way, or -1
    int learner;        // the most likely meant of its repairs (repair::learner)
    bool left_behind;   // stopped far behind another still going (SC_REPAIR_BEHIND)
};

struct repair_search {
    token_window *tokens;
    // The parser's stack at the error, bottom first, and the error's token.
    short *error_stack;
    int error_depth;
    long long error_token;
    // The first token a repair may touch, and the parser's stack before
    // each token from there to the error's: stacks[k] before token
    // back_token + k, its entries above the error stack's lowest floors[k].
    long long back_token;
    int floors[SC_REPAIR_LOOK_BACK + 1];
    short stacks[SC_REPAIR_LOOK_BACK + 1][2 * SC_REPAIR_LOOK_BACK + 8];
    int depths[SC_REPAIR_LOOK_BACK + 1];
    // The rule the repairs found keep to: the whole-file rule or not, and
    // the tokens checked after a repair.
    bool whole_file;
    int checked_tokens;
    // The tokens the repairs touch, from the one before back_token on, kept
    // for the diagnostics while the outcomes parse on.
    scanned_token kept[SC_REPAIR_LOOK_BACK + SC_COMMENT_TOKENS + SC_REPAIR_MAX_COST + 4];
    long long kept_first;
    int kept_count;
    repair *candidates;
    int candidate_count;
    repair_outcome *outcomes;
    int outcome_count;
};

// Sets up `search` for the error at `error_token` with the parser's stack
// `states` of `depth` entries (copied). The first call allocates its room.
void start_repair_search(repair_search &search, token_window *tokens, const short *states,
                         int depth, long long error_token);

// Finds every valid repair of least cost, lets each parse on, and ranks
// them: the first is the one to apply.
void find_repairs(repair_search &search);

// Token `n`, among those kept for the diagnostics (the nearest kept one
// when `n` is not).
const scanned_token &repair_token(const repair_search &search, long long n);

// The outcome of a repair, followed through the outcomes it merged into.
const repair_outcome &repair_result(const repair_search &search, const repair &r);

// Whether two repairs rank alike (so that they may be joined in one line).
bool same_rank(const repair_search &search, const repair &a, const repair &b);

// Moves the search on to the next error, from the first-ranked repair's
// outcome; false when that outcome reached the verdict or the stack's end.
bool go_on_from_best(repair_search &search);

// Whether nothing but the end of the input follows from token `n` on: the
// carriage returns of CRLF line ends count as line ends here.
bool only_line_ends(token_window &tokens, long long n);

// The tokens of the comment that begins at token `n` ("//" to the end of
// its line, "/*" to the next "*/"), or 0 when none begins there.
int comment_tokens(token_window &tokens, long long n);

// How close `word` (of `length` bytes) is to the keyword `keyword`: a
// learner's misspelling or capitals of it.
bool near_keyword(const char *word, int length, const char *keyword);

#endif
