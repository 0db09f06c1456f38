#ifndef SWITCH_CHECKER_LR_H
#define SWITCH_CHECKER_LR_H

// The parser's automaton as the explanations drive it: stacks of states and
// one step of the parser at a time, over the tables of lr_tables.h. Nothing
// here reads the input or writes anything.

#include "lr_tables.h"

// A stack: the lowest `base_depth` entries of a stack that others share,
// read-only, with its own entries above them.
struct lr_stack {
    const short *base;
    int base_depth;
    short *top;
    int top_depth;
    int top_room;
};

int lr_depth(const lr_stack &s);
int lr_state_at(const lr_stack &s, int index);
int lr_top_state(const lr_stack &s);

enum lr_result { LR_SHIFTED, LR_ACCEPTED, LR_FAILED, LR_EXHAUSTED };

// What a step did, for the one who builds a tree from it: a token shifted
// into entry `entry`, and a rule reduced from the `length` entries at
// `entry` up into the one at `entry`.
struct lr_builder {
    void (*shifted)(void *context, int entry, int symbol, long long token);
    void (*reduced)(void *context, int entry, int length, int rule);
    void *context;
};

// Whether the parser has the whole statement in `state`: the rule of the
// statement accepts on its reduction, with no look at the next token.
bool lr_accepts(int state);

// Whether `symbol` would be shifted on `s` after the reductions it calls for.
bool lr_can_shift(const lr_stack &s, int symbol);

// The parser takes `symbol` (token `token` of the input, or -1 for an
// inserted one): the reductions it calls for, its shift, and the reductions
// that follow without a look at the next token. Nothing changes when it
// cannot be shifted. `builder` may be null.
lr_result lr_step(lr_stack &s, int symbol, long long token, const lr_builder *builder);

// What the grammar says, found from its tables once.
struct lr_grammar {
    // The binary operators: the tokens that, after an expression, lead to a
    // state that shifts an identifier, the start of another expression.
    bool is_operator[256];
    int operator_total;
    // The terminals in the order lists show them: the others in the
    // grammar's order, then the operators.
    int listed[256];
    int listed_count;
    // The keywords of the grammar's own words, with their text.
    int keywords[8];
    const char *keyword_text[8];
    int keyword_count;
};
const lr_grammar &lr_facts();

// The tokens the parser would shift on `s`, in the order of the list, the
// operators as ANY_OPERATOR when all of them are there.
int lr_expected(const lr_stack &s, int list[]);

// Whether the stack `s` stands at the start of a statement: a state that
// would shift "break".
bool lr_at_statement_start(const lr_stack &s);

#endif
