#ifndef SWITCH_CHECKER_LR_TABLES_H
#define SWITCH_CHECKER_LR_TABLES_H

// The explaining parser's automaton, read through bison's tables. The
// generated parser keeps its tables to itself (static arrays in
// sc_file.tab.cpp), so these functions are defined at the end of
// sc_file.y, in the explaining build only, and are the one place that
// reads them; repairs, expected lists and the parse tree (repair.cpp)
// drive their own copies of the parser's stack through them, as the
// parser's look-ahead correction does inside it.
//
// A state is a number below lr_state_count(); a symbol is bison's symbol
// kind: the terminals below lr_terminal_count() (0 is the end of the
// input, 1 the error token, 2 a byte no token is made of), then the
// nonterminals. A rule is bison's internal number: the state report and
// the trace call it one less.

#include "explain.h"

// The symbols the explanations name, by their kind in the grammar (defined
// with the tables in sc_file.y). Character tokens are lr_translate('x').
struct lr_symbol_kinds {
    int end_of_input;  // also a NUL byte, which ends the input
    int error;
    int undefined;     // a byte that no token of the grammar is made of
    int identifier, number;
    int switch_keyword, case_keyword, default_keyword, break_keyword;
    int and_operator, or_operator;
    int expression, statement, statement_list, case_list;
};
extern const lr_symbol_kinds lr_symbols;

int lr_state_count();
int lr_terminal_count();
int lr_symbol_count();
const char *lr_symbol_name(int symbol);

// How the diagnostics name the token of `symbol`.
grammar_token lr_token(int symbol);

// The symbol of the token code the scanner returns.
int lr_translate(int token_code);

// What the parser does in `state` with the lookahead `symbol`: a positive
// number shifts to that state, a negative one reduces by rule -n, and 0
// is a syntax error. The default reduction counts as the action.
int lr_action(int state, int symbol);

// Whether `state` reduces without looking at the next token, and by
// which rule (0 when it does not).
int lr_default_reduction(int state);

int lr_goto(int state, int nonterminal);
int lr_rule_lhs(int rule);
int lr_rule_length(int rule);

// The state that shifts the end of the input: reaching it accepts.
int lr_final_state();

// The symbol each state is entered through.
int lr_accessing_symbol(int state);

// How deep the parser's stack may grow: at this many entries it gives up
// with "memory exhausted".
int lr_max_depth();

#endif
