"""The parser's automaton as bison reports it: its size, no unresolved
conflict, and every conflict settled by the operator precedence table."""
import os
import re
import unittest

# Operator precedence, loosest first; every level but the first groups from
# the left. Production numbers are those of the grammar source.
LEVELS = [["'='"], ["OR", "AND"],
          ["'<'", "'>'", "LESSEQUAL", "GREATEREQUAL", "EQUAL", "NOTEQUAL"],
          ["'+'", "'-'"], ["'*'", "'/'"]]
LEVEL = {token: number for number, tokens in enumerate(LEVELS) for token in tokens}
BINARY = [token for tokens in LEVELS[1:] for token in tokens]
# The operator of each operator production: a = e, then e + e to e && e.
OPERATOR = dict(zip(range(14, 27), ["'='", "'+'", "'-'", "'*'", "'/'", "'<'", "'>'",
                                    "LESSEQUAL", "GREATEREQUAL", "EQUAL", "NOTEQUAL",
                                    "OR", "AND"]))

RESOLVED = re.compile(r"Conflict between rule (\d+) and token (\S+) resolved as (\w+)")


class Automaton(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.environ["PARSER_REPORT"]) as report:
            cls.report = report.read()

    def test_state_count(self):
        states = re.findall(r"^State (\d+)$", self.report, re.M)
        self.assertEqual(len(states), 57)
        self.assertEqual(sorted(map(int, states)), list(range(57)))

    def test_no_unresolved_conflicts(self):
        self.assertNotRegex(self.report, r"(?i)conflicts?:")

    def test_precedence_settles_every_conflict(self):
        found = sorted((int(rule), token, how)
                       for rule, token, how in RESOLVED.findall(self.report))
        expected = []
        for rule, operator in OPERATOR.items():
            for token in BINARY:
                if LEVEL[token] > LEVEL[operator]:
                    how = "shift"
                else:
                    how = "reduce"
                expected.append((rule, token, how))
        self.assertEqual(len(expected), 156)
        self.assertEqual(found, sorted(expected))


if __name__ == "__main__":
    unittest.main(verbosity=2)
