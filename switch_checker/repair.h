#ifndef SWITCH_CHECKER_REPAIR_H
#define SWITCH_CHECKER_REPAIR_H

// switch_checker's explaining run past its verdict: after the first syntax
// error it looks for every least-cost repair, reports it, applies the best
// one and goes on to the next error, up to the end of the statement (see
// repair.cpp). It also keeps the tokens for the parse tree.

// The explaining parser's yylex: the explaining scanner's next token, kept.
int read_token(void);

// Before a parse: forget the tokens of an earlier one.
void start_reading();

// The parser's stack of states at its first syntax error, bottom first.
void keep_error_stack(const short *states, int depth);

// After the parse, given yyparse's result: the diagnostic of every error of
// the statement with their repairs, and their count; the parse tree of a
// rejected statement. Does nothing when neither was asked for or the
// statement was accepted.
void explain_rest(int verdict);

// The statement has been accepted: its tree, when asked for.
void explain_accepted();

#endif
