#ifndef CONST_FOLD_QUADRUPLE_H
#define CONST_FOLD_QUADRUPLE_H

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

// Folds one record in place when both operands are numeric, op is one of
// + - * / (a division only by a non-zero divisor) and the value fits result;
// otherwise leaves it exactly as it was.
void foldConstant(Quadruple *q);

// Folds each of the first count records on its own current text.
void applyConstantFolding(Quadruple *table, int count);

#endif
