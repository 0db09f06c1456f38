"""Operator precedence and associativity, seen from outside: through how
deep the parser's stack grows.

The stack takes fewer than 10000 entries: the parse that needs the 10000th
is rejected with "memory exhausted". `switch (x) { default:` holds 8 of them
(the parser's start and its seven tokens), and each open assignment head
`a =` holds two until the chain's last operand has been read. A chain of
heads therefore leaves an exact number of entries free for the expression
that ends it, and the expression is accepted only if its deepest point fits.

An expression that reduces as it goes holds at most three entries
(operand, operator, operand). One that must keep an operator waiting holds
two more for each: `1 + 2 * 3` keeps `1 +` while it reads `2 * 3`, so it
holds five, while `1 * 2 + 3` reduces `1 * 2` before it shifts `+` and
holds three. Operators of one left-associative level reduce early as well:
`1 - 2 - 3` holds three, where right association would hold five."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import main  # noqa: E402
from checker import ACCEPTED, EXHAUSTED, CheckerTest, warnings_only  # noqa: E402

STACK_LIMIT = 10000
OPENING = "switch (x) { default: "
OPENING_ENTRIES = 8
HEAD = "a = "

# Binary operators by level, loosest first; every level groups from the
# left. Assignment is looser than all of them.
LEVELS = [["||", "&&"],
          ["<", ">", "<=", ">=", "==", "!="],
          ["+", "-"],
          ["*", "/"]]
LEVEL = {op: number for number, ops in enumerate(LEVELS) for op in ops}
OPERATORS = [op for ops in LEVELS for op in ops]


def chain(free, expression):
    """A file whose chain of heads leaves exactly `free` entries free
    before the stack is full, ended by `expression`."""
    heads, odd = divmod(STACK_LIMIT - 1 - OPENING_ENTRIES - free, 2)
    assert odd == 0, "the opening and the heads leave an odd number free"
    return OPENING + HEAD * heads + expression + "; }"


# (expression, entries it holds at its deepest). An operator followed by a
# tighter one waits; one followed by a looser one or one of its own level
# (left association) is reduced first.
PAIRS = [("1 %s 2 %s 3" % (first, second), 5 if LEVEL[second] > LEVEL[first] else 3)
         for first in OPERATORS for second in OPERATORS]

DEPTHS = [
    ("1", 1),
    # Assignment is looser than every operator: its right side is read whole
    # while the head waits.
    *[("b = 1 %s 2" % op, 5) for op in OPERATORS],
    # Across all four levels, loosest first every operator waits; tightest
    # first each reduces before the next is shifted.
    ("1 || 2 < 3 + 4 * 5", 9),
    ("1 * 2 + 3 < 4 || 5", 3),
    ("1 - 2 - 3 - 4 - 5", 3),
    *PAIRS,
]


# The file contents above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = [chain(free, expression) for expression, depth in DEPTHS
         for free in (depth, depth - 2)]

class Precedence(CheckerTest):
    def check(self, contents, stdout):
        # Each way through the file; an accepted one has nothing to explain.
        self.assertEveryPath(contents, stdout, explained=warnings_only if stdout == ACCEPTED else None)

    def test_depth_of_each_expression(self):
        # Room for exactly what the expression holds is enough; two entries
        # fewer (one head more) are not.
        for expression, depth in DEPTHS:
            with self.subTest(expression):
                self.check(chain(depth, expression), ACCEPTED)
                self.check(chain(depth - 2, expression), EXHAUSTED)


if __name__ == "__main__":
    main()
