// const_fold: prints a fixed table of quadruples, folds every record whose
// operands are both integer literals into its computed value, and prints
// the table again.

#include <cstdio>
#include <cstring>

#include "quadruple.h"
#include "stdout_check.h"

// Every value from -99999999 to 999999999 fits in the nine characters of
// result; a value outside leaves its record unfolded.
static const long long LOWEST_RESULT = -99999999;
static const long long HIGHEST_RESULT = 999999999;

void printQuadruples(const Quadruple *table, int count)
{
    for (int i = 0; i < count; i++) {
        printf("%s %s %s %s\n", table[i].op, table[i].operand1, table[i].operand2,
               table[i].result);
        // On a terminal each line is a write: the first that fails ends the program.
        check_stdout_now();
    }
}

static int isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

int isNumber(const char *text)
{
    // Compared as unsigned bytes: 0x80-0xFF are never digits.
    for (const unsigned char *c = (const unsigned char *)text; *c != '\0'; c++)
        if (!isDigit(*c) && *c != '-')
            return 0;
    return 1;
}

// The value of an operand field as atoi reads it: an optional leading minus,
// then the longest run of digits; anything else gives 0. The field holds at
// most nine characters, so the value cannot overflow and no byte past the
// field is read.
static long long operandValue(const char *field, size_t width)
{
    size_t i = 0;
    bool negative = field[0] == '-';
    if (negative)
        i = 1;
    long long value = 0;
    for (; i < width && isDigit((unsigned char)field[i]); i++)
        value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

void foldConstant(Quadruple *q)
{
    if (!isNumber(q->operand1))
        return;
    if (!isNumber(q->operand2))
        return;
    long long a = operandValue(q->operand1, sizeof q->operand1);
    long long b = operandValue(q->operand2, sizeof q->operand2);

    // Operands of nine characters at most: no sum, difference or product
    // overflows a long long.
    long long value;
    if (strcmp(q->op, "+") == 0)
        value = a + b;
    else if (strcmp(q->op, "-") == 0)
        value = a - b;
    else if (strcmp(q->op, "*") == 0)
        value = a * b;
    else if (strcmp(q->op, "/") == 0 && b != 0)
        value = a / b;  // truncated toward zero
    else
        return;
    if (value < LOWEST_RESULT || value > HIGHEST_RESULT)
        return;

    snprintf(q->result, sizeof q->result, "%d", (int)value);
    snprintf(q->op, sizeof q->op, "%s", "=");
    q->operand1[0] = '\0';
    q->operand2[0] = '\0';
}

void applyConstantFolding(Quadruple *table, int count)
{
    for (int i = 0; i < count; i++)
        foldConstant(&table[i]);
}

int main(int, char **)
{
    check_stdout_at_exit("const_fold");

    Quadruple table[5] = {
        {"+", "2", "3", "t1"},
        {"*", "t1", "4", "t2"},
        {"+", "t2", "5", "t3"},
        {"-", "10", "3", "t4"},
        {"*", "t3", "t4", "result"},
    };
    int count = 5;

    printf("Before Constant Folding:\n");
    check_stdout_now();
    printQuadruples(table, count);
    applyConstantFolding(table, count);
    printf("\nAfter Constant Folding:\n");
    check_stdout_now();
    printQuadruples(table, count);
    return 0;
}
