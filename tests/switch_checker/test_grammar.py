"""The switch statement that switch_checker accepts: its clauses, its
statements and expressions, what follows the closing brace, and how deep
the parser's stack may grow."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import main  # noqa: E402
from checker import ACCEPTED, EXHAUSTED, REJECTED, CheckerTest, clause, warnings_only  # noqa: E402

GOOD = "switch (x) { case 1: y = 2; break; default: z = 3; }"


# (case, whole file, accepted?)
STRUCTURE = [
    ("cases and a default", GOOD, True),
    ("default alone", "switch (x) { default: break; }", True),
    ("cases alone", "switch (x) { case 1: a; case 2: b; b; case 3: break; }", True),
    ("same label twice", "switch (x) { case 1: a; case 1: b; }", True),
    ("statements after break", "switch (x) { case 1: break; a = 1; break; }", True),
    ("empty body", "switch (x) { }", False),
    ("case without a statement", "switch (x) { case 1: }", False),
    ("two labels in a row", "switch (x) { case 1: case 2: break; }", False),
    ("default without a statement", "switch (x) { case 1: a; default: }", False),
    ("lone semicolon", clause(";"), False),
    ("statement before the first label", "switch (x) { a; case 1: break; }", False),
    ("nested switch", clause("switch (y) { case 2: break; }"), False),
    ("number in the parentheses", "switch (1) { default: break; }", False),
    ("expression in the parentheses", "switch (a + b) { default: break; }", False),
    ("two identifiers in the parentheses", "switch (a b) { default: break; }", False),
    ("nothing in the parentheses", "switch () { default: break; }", False),
    ("no parentheses", "switch x { default: break; }", False),
    ("negative label", "switch (x) { case -1: break; }", False),
    ("identifier label", "switch (x) { case y: break; }", False),
    ("expression label", "switch (x) { case 1 + 2: break; }", False),
    ("case after default", "switch (x) { default: a; case 1: b; }", False),
    ("two defaults", "switch (x) { default: a; default: b; }", False),
    ("break without semicolon", clause("break"), False),
    ("missing semicolon before the brace", clause("a = 1"), False),
    ("missing closing brace", "switch (x) { case 1: a = 1;", False),
    ("missing colon", "switch (x) { case 1 break; }", False),
    ("capital SWITCH", "SWITCH (x) { default: break; }", False),
    ("text before switch", "x switch (x) { default: break; }", False),
    ("second statement runs into the first", clause("a b;"), False),
]

# (case, statements inside one clause, accepted?)
EXPRESSIONS = [
    ("chained assignment over every level", "a = b = c + 1 * 2 <= 3 || d && e;", True),
    ("assignment as a right operand", "a + b = c;", True),
    ("assignment after each operator", "a * b = c / d = e - f = g;", True),
    ("relational chain", "a < b < c;", True),
    ("equality chain", "a == b != c;", True),
    ("every operator once", "a + b - c * d / e < f > g <= h >= i == j != k || l && m;", True),
    ("lone identifier", "if;", True),
    ("lone number", "42;", True),
    ("number assigned to", "3 = c;", False),
    ("parenthesised operand", "a = (b);", False),
    ("unary minus", "-a;", False),
    ("operator at the end", "a +;", False),
    ("two operators in a row", "a + * b;", False),
    ("operator first", "* a;", False),
    ("assignment without a right side", "a = ;", False),
    ("comma", "a, b;", False),
]

# (case, text after a well-formed statement): the file is accepted whatever
# follows, because nothing after the closing brace is read.
TRAILING = [
    ("more closing braces", "}}}"),
    ("a syntax error", " case ) ;;"),
    ("a second statement", "\nswitch (y) { }"),
    ("binary bytes", "\x00\x80\xff\r\x01"),
    ("a NUL right after the brace", "\x00"),
    ("a long tail", "garbage " * 100000),
]

# (case, file, expected output): the stack holds 10000 entries; only open
# assignments make it deep, while lists and left-associative chains reduce
# as they go.
DEPTH = [
    ("4994 open assignments", clause("a = " * 4994 + "1;"), ACCEPTED),
    ("4995 open assignments", clause("a = " * 4995 + "1;"), EXHAUSTED),
    # Earlier statements hold one entry, and so do earlier clauses; a
    # default clause has no label to hold.
    ("4994 open assignments after a statement", clause("b; " + "a = " * 4994 + "1;"), ACCEPTED),
    ("4995 open assignments after a statement", clause("b; " + "a = " * 4995 + "1;"), EXHAUSTED),
    ("4993 open assignments after a clause and a statement",
     "switch (x) { case 1: b; case 2: c; " + "a = " * 4993 + "1; }", ACCEPTED),
    ("4994 open assignments after a clause and a statement",
     "switch (x) { case 1: b; case 2: c; " + "a = " * 4994 + "1; }", EXHAUSTED),
    ("4995 open assignments opening a default clause",
     "switch (x) { default: " + "a = " * 4995 + "1; }", ACCEPTED),
    ("4996 open assignments opening a default clause",
     "switch (x) { default: " + "a = " * 4996 + "1; }", EXHAUSTED),
    ("many case clauses", "switch (x) {" + " case 1: a;" * 20000 + " }", ACCEPTED),
    ("many statements", clause("a;" * 20000), ACCEPTED),
    ("long chain of one level", clause("a" + " + b - c" * 10000 + ";"), ACCEPTED),
    ("long chain over all levels",
     clause("a" + " * b + c < d || e / f - g >= h && i" * 2000 + ";"), ACCEPTED),
    ("long chain after an assignment", clause("a = b" + " == c != d" * 10000 + ";"), ACCEPTED),
]


# The file contents above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = ([contents for _, contents, _ in STRUCTURE]
         + [clause(statements) for _, statements, _ in EXPRESSIONS]
         + [GOOD + tail for _, tail in TRAILING]
         + [contents for _, contents, _ in DEPTH])

class Grammar(CheckerTest):
    def check(self, contents, stdout):
        # Each way through the file; an accepted one has nothing to explain.
        self.assertEveryPath(contents, stdout, explained=warnings_only if stdout == ACCEPTED else None)

    def test_structure(self):
        for name, contents, accepted in STRUCTURE:
            with self.subTest(name):
                self.check(contents, ACCEPTED if accepted else REJECTED)

    def test_expressions(self):
        for name, statements, accepted in EXPRESSIONS:
            with self.subTest(name):
                self.check(clause(statements), ACCEPTED if accepted else REJECTED)

    def test_text_after_the_closing_brace_is_ignored(self):
        for name, tail in TRAILING:
            with self.subTest(name):
                self.check(GOOD + tail, ACCEPTED)

    def test_stack_depth(self):
        for name, contents, stdout in DEPTH:
            with self.subTest(name):
                self.check(contents, stdout)


if __name__ == "__main__":
    main()
