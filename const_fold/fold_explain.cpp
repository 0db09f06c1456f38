// The explanation of a folding pass: one line per record, written for a
// learner. Each verdict is the pass's own (foldVerdict), reached again on
// the record as it was before the pass, so the explanation and the folding
// cannot disagree.

#include "fold_explain.h"

#include <cstring>

namespace {

// A field's text, or a word for the empty text, which would vanish.
const char *shown(const char *text)
{
    return text[0] != '\0' ? text : "(empty)";
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Whether a text that is not a number reads as a name: a letter or an
// underscore, then letters, digits and underscores.
bool isName(const char *text)
{
    const unsigned char *c = (const unsigned char *)text;
    if (!isLetter(*c))
        return false;
    for (c++; *c != '\0'; c++)
        if (!isLetter(*c) && !(*c >= '0' && *c <= '9'))
            return false;
    return true;
}

// `value` in decimal, as "%lld" writes it, in `text` of at least 21 bytes.
void decimal(long long value, char *text)
{
    char digits[21];
    int n = 0;
    unsigned long long rest = (unsigned long long)value;
    if (value < 0)
        rest = 0ULL - rest;
    do {
        digits[n++] = (char)('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    int at = 0;
    if (value < 0)
        text[at++] = '-';
    while (n > 0)
        text[at++] = digits[--n];
    text[at] = '\0';
}

// Where an operand's text is not the plain decimal of its value (007, 1-2,
// a lone minus sign, the empty text), says what the pass made of it.
// Returns whether it said anything, so that the caller joins the next
// clause with "and".
bool countsAs(FILE *out, const char *field, size_t width, bool joined)
{
    char plain[21];
    decimal(operandValue(field, width), plain);
    if (strcmp(plain, field) == 0)
        return joined;
    fprintf(out, "%s%s counts as %s", joined ? ", " : "", shown(field), plain);
    return true;
}

// "a + b is v", with what the operands count as before it.
void computation(FILE *out, const Quadruple *q, long long value)
{
    bool joined = countsAs(out, q->operand1, sizeof q->operand1, false);
    joined = countsAs(out, q->operand2, sizeof q->operand2, joined);
    char a[21], b[21], v[21];
    decimal(operandValue(q->operand1, sizeof q->operand1), a);
    decimal(operandValue(q->operand2, sizeof q->operand2), b);
    decimal(value, v);
    fprintf(out, "%s%s %s %s is %s", joined ? ", and " : "", a, q->op, b, v);
}

void notNumbers(FILE *out, const Quadruple *q, FoldVerdict verdict)
{
    // The pass stops at the first operand that fails; a learner is told
    // about both.
    const char *first = verdict == OPERAND1_NOT_NUMBER ? q->operand1 : q->operand2;
    bool both = verdict == OPERAND1_NOT_NUMBER && !isNumber(q->operand2);
    if (both && isName(q->operand1) && isName(q->operand2))
        fprintf(out, "left: %s and %s are names, not numbers: their values are known only when"
                " the code runs\n", q->operand1, q->operand2);
    else if (both)
        fprintf(out, "left: %s and %s are not numbers: a number is written with digits and"
                " minus signs only\n", shown(q->operand1), shown(q->operand2));
    else if (isName(first))
        fprintf(out, "left: %s is a name, not a number: its value is known only when the code"
                " runs\n", first);
    else
        fprintf(out, "left: %s is not a number: a number is written with digits and minus"
                " signs only\n", shown(first));
}

void explainRecord(FILE *out, int position, const Quadruple *q)
{
    fprintf(out, "record %d: %s = %s %s %s: ", position + 1, shown(q->result),
            shown(q->operand1), shown(q->op), shown(q->operand2));
    long long value = 0;
    FoldVerdict verdict = foldVerdict(q, &value);
    switch (verdict) {
    case FOLDED:
        fprintf(out, "folded: ");
        computation(out, q, value);
        fprintf(out, "; the value takes the place of the name %s, which is not kept\n",
                shown(q->result));
        break;
    case OPERAND1_NOT_NUMBER:
    case OPERAND2_NOT_NUMBER:
        notNumbers(out, q, verdict);
        break;
    case NOT_AN_OPERATOR:
        if (strcmp(q->op, "=") == 0)
            fprintf(out, "left: = marks a folded record, and the pass does not fold it again\n");
        else
            fprintf(out, "left: %s is not an operator the pass folds; it folds + - * and /"
                    " only\n", shown(q->op));
        break;
    case DIVISION_BY_ZERO:
        fprintf(out, "left: ");
        if (strcmp(q->operand2, "0") != 0)
            fprintf(out, "the divisor %s counts as 0, and ", shown(q->operand2));
        fprintf(out, "a division by zero has no value\n");
        break;
    case RESULT_TOO_LONG: {
        char v[21];
        decimal(value, v);
        fprintf(out, "left: ");
        computation(out, q, value);
        fprintf(out, ", %d characters%s, and the result field holds at most %d\n",
                (int)strlen(v),
                value < -2147483647LL - 1 || value > 2147483647LL ? " and beyond 32 bits" : "",
                (int)sizeof q->result - 1);
        break;
    }
    }
}

// The earlier folded record whose result name `name` is (the last one),
// or -1.
int foldedEarlier(const Quadruple *before, int position, const char *name)
{
    for (int i = position - 1; i >= 0; i--) {
        long long value;
        if (strcmp(before[i].result, name) == 0 && foldVerdict(&before[i], &value) == FOLDED)
            return i;
    }
    return -1;
}

}  // namespace

void explainFolding(FILE *out, const Quadruple *before, int count)
{
    bool noted = false;
    for (int i = 0; i < count; i++) {
        explainRecord(out, i, &before[i]);
        long long value;
        FoldVerdict verdict = foldVerdict(&before[i], &value);
        if (noted || (verdict != OPERAND1_NOT_NUMBER && verdict != OPERAND2_NOT_NUMBER))
            continue;
        // The operand that stopped the pass, or the other one, may name a
        // value an earlier record was folded to.
        const char *operands[2] = {before[i].operand1, before[i].operand2};
        for (const char *name : operands) {
            int earlier = isNumber(name) ? -1 : foldedEarlier(before, i, name);
            if (earlier < 0)
                continue;
            long long folded_to = 0;
            foldVerdict(&before[earlier], &folded_to);
            char v[21];
            decimal(folded_to, v);
            fprintf(out, "note: values are not carried into later records: record %d keeps %s,"
                    " although record %d folded %s to %s; each record is folded on its own"
                    " text\n", i + 1, name, earlier + 1, name, v);
            noted = true;
            break;
        }
    }
}
