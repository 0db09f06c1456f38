#ifndef SWITCH_CHECKER_DIAGNOSTICS_H
#define SWITCH_CHECKER_DIAGNOSTICS_H

// switch_checker's diagnostics: the errors with their repairs (repair.h)
// and the fix shown in the line, the notes and warnings for learners, the
// count, and the parse tree. All of it on standard error, from the state of
// one explaining session, passed to every function.

#include "explain.h"
#include "repair.h"
#include "stage_limits.h"

// A warning found while the file is read, written later in its place among
// the errors.
struct warning_line {
    long long offset;
    long line, column;
    char text[200];
};

// A node of the parse tree.
struct tree_node {
    int symbol;
    int rule;         // for a nonterminal
    long long token;  // for a token: its number; for a nonterminal: its first token's
    long long last;   // the number of its last token
    int first_child;
    int next_sibling;
};

// The statement of the switch's body being read, for the warnings: its
// first token and what it is made of, while it is an expression.
struct statement_words {
    int count;
    bool well_formed;
    bool assigns;
    bool compares;
    bool after_operand;
    scanned_token first;
};

struct explain_session {
    const char *path;
    bool explaining;
    bool showing_tree;
    token_window *tokens;
    repair_search search;
    bool shown[SC_REPAIR_CANDIDATES];  // the repairs already written as help lines
    bool error_kept;  // the parser met a syntax error (search holds its stack)

    warning_line warnings[SC_WARNINGS];
    int warning_count;
    int warnings_printed;
    int warnings_dropped;
    statement_words statement;
    bool in_body;

    tree_node *nodes;
    int node_count, node_room;
    int *stack_nodes;  // the node of each entry of the stack being replayed
};

// A new run on the file `path`.
void start_session(explain_session &session, const char *path, bool explaining,
                   bool showing_tree);
// Before the parse: the tokens the parser reads come through `tokens`.
void start_statement(explain_session &session, token_window *tokens);
// The parser's first syntax error: its stack, and the token it met there.
void keep_first_error(explain_session &session, const short *states, int depth,
                      long long token);
// The statement was accepted: the warnings, the text after it, the tree.
void explain_accepted_statement(explain_session &session);
// The statement was rejected: every error, the warnings, the count, the tree.
void explain_rejected_statement(explain_session &session);
// The parser's stack is full.
void explain_full_stack(explain_session &session, const char *message, int stack_entries);

// A few words on a byte that people put in by mistake, or none; a quote is
// explained for a case label or for a statement.
const char *byte_note(unsigned char byte, bool case_label);

#endif
