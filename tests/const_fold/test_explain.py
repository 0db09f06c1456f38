"""const_fold with CONST_FOLD_EXPLAIN: one line per record on standard
error after the tables, what the pass did and why, and the note that
folded values are not carried into later records."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ProgramTest, lines, main, run  # noqa: E402

from test_program import RUN_OUTPUT  # noqa: E402

EXPLAIN = {"CONST_FOLD_EXPLAIN": "1"}

BUILT_IN_EXPLAINED = lines(
    "record 1: t1 = 2 + 3: folded: 2 + 3 is 5; the value takes the place of the name t1,"
    " which is not kept",
    "record 2: t2 = t1 * 4: left: t1 is a name, not a number: its value is known only when"
    " the code runs",
    "note: values are not carried into later records: record 2 keeps t1, although record 1"
    " folded t1 to 5; each record is folded on its own text",
    "record 3: t3 = t2 + 5: left: t2 is a name, not a number: its value is known only when"
    " the code runs",
    "record 4: t4 = 10 - 3: folded: 10 - 3 is 7; the value takes the place of the name t4,"
    " which is not kept",
    "record 5: result = t3 * t4: left: t3 and t4 are names, not numbers: their values are"
    " known only when the code runs",
)

NAME_LEFT = ": its value is known only when the code runs"
NOT_NUMBER = ": a number is written with digits and minus signs only"
NOT_KEPT = "; the value takes the place of the name t1, which is not kept"

# One record each: (its line in the table, its line after the pass, what
# the explanation says after "record 1: ").
VERDICTS = [
    # Folded, with each operator, and the operands' atoi values named where
    # their texts are not plain decimals.
    ("+ 2 3 t1", "=   5", "t1 = 2 + 3: folded: 2 + 3 is 5" + NOT_KEPT),
    ("- 3 10 t1", "=   -7", "t1 = 3 - 10: folded: 3 - 10 is -7" + NOT_KEPT),
    ("* -4 25 t1", "=   -100", "t1 = -4 * 25: folded: -4 * 25 is -100" + NOT_KEPT),
    ("/ -7 2 t1", "=   -3", "t1 = -7 / 2: folded: -7 / 2 is -3" + NOT_KEPT),
    ("+ 1-2 3 t1", "=   4", "t1 = 1-2 + 3: folded: 1-2 counts as 1, and 1 + 3 is 4" + NOT_KEPT),
    ("+ 007 - t1", "=   7",
     "t1 = 007 + -: folded: 007 counts as 7, - counts as 0, and 7 + 0 is 7" + NOT_KEPT),
    ("+ 5 --5 t1", "=   5", "t1 = 5 + --5: folded: --5 counts as 0, and 5 + 0 is 5" + NOT_KEPT),
    ("- -99999998 1 t1", "=   -99999999",
     "t1 = -99999998 - 1: folded: -99999998 - 1 is -99999999" + NOT_KEPT),
    # Left: an operand is not a number, a name or otherwise.
    ("* t1 4 t2", "* t1 4 t2", "t2 = t1 * 4: left: t1 is a name, not a number" + NAME_LEFT),
    ("* 4 _x9 t2", "* 4 _x9 t2", "t2 = 4 * _x9: left: _x9 is a name, not a number" + NAME_LEFT),
    ("* a b t2", "* a b t2",
     "t2 = a * b: left: a and b are names, not numbers: their values are known only when"
     " the code runs"),
    ("+ +2 3 t1", "+ +2 3 t1", "t1 = +2 + 3: left: +2 is not a number" + NOT_NUMBER),
    ("+ 2 1.5 t1", "+ 2 1.5 t1", "t1 = 2 + 1.5: left: 1.5 is not a number" + NOT_NUMBER),
    ("+ 9t t1 t2", "+ 9t t1 t2", "t2 = 9t + t1: left: 9t and t1 are not numbers" + NOT_NUMBER),
    ("+ 2 \xb3 t1", "+ 2 \xb3 t1", "t1 = 2 + \xb3: left: \xb3 is not a number" + NOT_NUMBER),
    # Left: no operator of the four.
    ("% 7 2 t1", "% 7 2 t1",
     "t1 = 7 % 2: left: % is not an operator the pass folds; it folds + - * and / only"),
    ("++ 1 2 t1", "++ 1 2 t1",
     "t1 = 1 ++ 2: left: ++ is not an operator the pass folds; it folds + - * and / only"),
    ("= 1 2 t1", "= 1 2 t1",
     "t1 = 1 = 2: left: = marks a folded record, and the pass does not fold it again"),
    # Left: a divisor that converts to 0.
    ("/ 5 0 t1", "/ 5 0 t1", "t1 = 5 / 0: left: a division by zero has no value"),
    ("/ 5 000 t1", "/ 5 000 t1",
     "t1 = 5 / 000: left: the divisor 000 counts as 0, and a division by zero has no value"),
    ("/ 5 - t1", "/ 5 - t1",
     "t1 = 5 / -: left: the divisor - counts as 0, and a division by zero has no value"),
    # Left: a value that needs more than result's nine characters, beyond
    # 32 bits or not.
    ("+ 999999999 1 t1", "+ 999999999 1 t1",
     "t1 = 999999999 + 1: left: 999999999 + 1 is 1000000000, 10 characters, and the result"
     " field holds at most 9"),
    ("- -99999999 1 t1", "- -99999999 1 t1",
     "t1 = -99999999 - 1: left: -99999999 - 1 is -100000000, 10 characters, and the result"
     " field holds at most 9"),
    ("* 999999999 3 t1", "* 999999999 3 t1",
     "t1 = 999999999 * 3: left: 999999999 * 3 is 2999999997, 10 characters and beyond 32 bits,"
     " and the result field holds at most 9"),
    ("* -99999999 -99999999 t1", "* -99999999 -99999999 t1",
     "t1 = -99999999 * -99999999: left: -99999999 * -99999999 is 9999999800000001, 16"
     " characters and beyond 32 bits, and the result field holds at most 9"),
]

# Tables of several records, and what the explanation says after the
# tables: where the note stands, and where it does not.
NOTES = [
    ("a later record names an earlier folded result",
     ["+ 1 1 a", "+ a 1 b"],
     ["record 1: a = 1 + 1: folded: 1 + 1 is 2; the value takes the place of the name a,"
      " which is not kept",
      "record 2: b = a + 1: left: a is a name, not a number" + NAME_LEFT,
      "note: values are not carried into later records: record 2 keeps a, although record 1"
      " folded a to 2; each record is folded on its own text"]),
    # The second operand, and the record that folded it last.
    ("the second operand, the last record that folded its name",
     ["+ 1 1 a", "+ 2 2 a", "* x a b"],
     ["record 1: a = 1 + 1: folded: 1 + 1 is 2; the value takes the place of the name a,"
      " which is not kept",
      "record 2: a = 2 + 2: folded: 2 + 2 is 4; the value takes the place of the name a,"
      " which is not kept",
      "record 3: b = x * a: left: x and a are names, not numbers: their values are known only"
      " when the code runs",
      "note: values are not carried into later records: record 3 keeps a, although record 2"
      " folded a to 4; each record is folded on its own text"]),
    ("one note only",
     ["+ 1 1 a", "+ a 1 b", "+ a 2 c"],
     ["record 1: a = 1 + 1: folded: 1 + 1 is 2; the value takes the place of the name a,"
      " which is not kept",
      "record 2: b = a + 1: left: a is a name, not a number" + NAME_LEFT,
      "note: values are not carried into later records: record 2 keeps a, although record 1"
      " folded a to 2; each record is folded on its own text",
      "record 3: c = a + 2: left: a is a name, not a number" + NAME_LEFT]),
    ("the earlier record was left, not folded: no note",
     ["+ x 1 a", "+ a 1 b"],
     ["record 1: a = x + 1: left: x is a name, not a number" + NAME_LEFT,
      "record 2: b = a + 1: left: a is a name, not a number" + NAME_LEFT]),
    ("the name is folded later, not earlier: no note",
     ["+ a 1 b", "+ 1 1 a"],
     ["record 1: b = a + 1: left: a is a name, not a number" + NAME_LEFT,
      "record 2: a = 1 + 1: folded: 1 + 1 is 2; the value takes the place of the name a,"
      " which is not kept"]),
    ("a number that is also an earlier result's text: folded, no note",
     ["+ 1 1 7", "+ 7 1 b"],
     ["record 1: 7 = 1 + 1: folded: 1 + 1 is 2; the value takes the place of the name 7,"
      " which is not kept",
      "record 2: b = 7 + 1: folded: 7 + 1 is 8; the value takes the place of the name b,"
      " which is not kept"]),
]


def table_run(records, explain="1"):
    return run("const_fold", files={"t.txt": "".join(r + "\n" for r in records)},
               env={"CONST_FOLD_TABLE": "t.txt", "CONST_FOLD_EXPLAIN": explain})


def tables(before, after):
    return lines("Before Constant Folding:", *before, "", "After Constant Folding:", *after)


class Explain(ProgramTest):
    def test_built_in_table(self):
        # The tables stay as they are; the explanation follows on standard
        # error. An empty variable explains nothing.
        for name, value, stderr in [("set", "1", BUILT_IN_EXPLAINED),
                                    ("any text", "no", BUILT_IN_EXPLAINED),
                                    ("empty", "", b"")]:
            with self.subTest(name):
                self.assertRun(run("const_fold", env={"CONST_FOLD_EXPLAIN": value}),
                               RUN_OUTPUT, stderr, 0)

    def test_verdicts(self):
        for record, after, explained in VERDICTS:
            with self.subTest(record):
                self.assertRun(table_run([record]), tables([record], [after]),
                               lines("record 1: " + explained), 0)

    def test_every_record_numbered(self):
        # A whole table's records, in order, each with its own verdict.
        # One of each verdict: folded, a name, an operator, a division by
        # zero, a value too long.
        chosen = [VERDICTS[i] for i in (0, 9, 15, 18, 21)]
        records = [v[0] for v in chosen]
        self.assertRun(table_run(records), tables(records, [v[1] for v in chosen]),
                       lines(*("record %d: %s" % (i + 1, v[2]) for i, v in enumerate(chosen))), 0)

    def test_notes(self):
        for name, records, explained in NOTES:
            with self.subTest(name):
                result = table_run(records)
                self.assertEqual(result.stderr, lines(*explained))
                self.assertEqual(result.status, 0)


if __name__ == "__main__":
    main()
