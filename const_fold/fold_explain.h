#ifndef CONST_FOLD_FOLD_EXPLAIN_H
#define CONST_FOLD_FOLD_EXPLAIN_H

// What the folding pass did, told to a learner (CONST_FOLD_EXPLAIN).

#include <cstdio>

#include "quadruple.h"

// Writes on `out` one line for each of the first `count` records of
// `before`, the table as it was before the pass: whether the pass folded
// it, to what, and why, or why it left it. After the first record that
// the pass left because it names the result of an earlier folded record,
// a note says that folded values are not carried into later records.
void explainFolding(FILE *out, const Quadruple *before, int count);

#endif
