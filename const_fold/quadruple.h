#ifndef CONST_FOLD_QUADRUPLE_H
#define CONST_FOLD_QUADRUPLE_H

#include <cstddef>

// One instruction of three-address code: result receives operand1 op
// operand2. Every field is a NUL-terminated text inside its fixed width.
// A folded record has op "=", both operands empty and the value in result.
struct Quadruple {
    char op[4];
    char operand1[10];
    char operand2[10];
    char result[10];
};

// Writes one line "op operand1 operand2 result" per record, for positions
// 0 to count - 1; a count of 0 or less writes nothing.
void printQuadruples(const Quadruple *table, int count);

// 1 when every character of text is a decimal digit or a minus sign (the
// empty text included), else 0.
int isNumber(const char *text);

// The value of an operand field of `width` bytes as atoi reads it: an
// optional leading minus sign, then the longest run of digits; anything
// else gives 0.
long long operandValue(const char *field, size_t width);

// What foldConstant does with a record, decided by the first test that
// fails, in the order foldConstant makes them.
enum FoldVerdict {
    FOLDED,
    OPERAND1_NOT_NUMBER,  // operand1 holds more than digits and minus signs
    OPERAND2_NOT_NUMBER,  // operand1 passed, operand2 did not
    NOT_AN_OPERATOR,      // op is none of + - * /
    DIVISION_BY_ZERO,     // op is / and operand2 converts to 0
    RESULT_TOO_LONG,      // the value needs more than the nine characters of result
};

// The verdict foldConstant reaches on `q`, which it does not change. For
// FOLDED and RESULT_TOO_LONG, *value is the computed value.
FoldVerdict foldVerdict(const Quadruple *q, long long *value);

// Folds one record in place when both operands are numeric, op is one of
// + - * / (a division only by a non-zero divisor) and the value fits result;
// otherwise leaves it exactly as it was.
void foldConstant(Quadruple *q);

// Folds each of the first count records on its own current text.
void applyConstantFolding(Quadruple *table, int count);

#endif
