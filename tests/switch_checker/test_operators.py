"""switch_checker's explanations take the binary operators from the grammar:
switch_checker_13ops is the program built from its grammar with a
thirteenth operator, '%' beside '*' and '/' (tests/switch_checker/
CMakeLists.txt), and its lists name all thirteen as one item, where the
program itself takes '%' for a byte no token is made of."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import ProgramTest, lines, main, run  # noqa: E402
from checker import ACCEPTED, EXPLAIN, REJECTED  # noqa: E402

# Both programs say the same here: the list names the operators as one item.
OPERAND_TOO_MANY = (
    REJECTED,
    ['in.txt:2:17: syntax error: unexpected identifier "c", expecting \'=\', \';\' or an operator',
     '    2 |   case 1: a = b c;',
     '      |                 ^',
     'in.txt:2:16: help: insert an operator',
     '    2 |   case 1: a = b + c;',
     '      |                 +',
     'in.txt:2:17: help: delete identifier "c"',
     'in.txt:2:15: help: delete identifier "b"',
     "in.txt:2:16: help: insert '='",
     "in.txt:2:16: help: insert ';'",
     'in.txt: 1 error'])

# (case, file, {program: (verdict, diagnostic lines)})
CASES = [
    ("an operand too many", "switch (x) {\n  case 1: a = b c;\n}\n",
     {"switch_checker_13ops": OPERAND_TOO_MANY, "switch_checker": OPERAND_TOO_MANY}),
    ("the thirteenth operator", "switch (x) {\n  case 1: a = b % c;\n}\n",
     {"switch_checker_13ops": (ACCEPTED, []),
      "switch_checker":
      (REJECTED,
       ["in.txt:2:17: syntax error: unexpected '%', expecting '=', ';' or an operator",
        '    2 |   case 1: a = b % c;',
        '      |                 ^',
        "in.txt:2:17: help: replace '%' with an operator",
        '    2 |   case 1: a = b + c;',
        '      |                 ~',
        "in.txt:2:17: help: replace '%' with '='",
        "in.txt:2:17: help: replace '%' with ';'",
        "in.txt:2:17: note: there is no '%' operator: the operators are + - * / < > <= >= == != || &&",
        'in.txt: 1 error'])}),
    ("the thirteenth operator without its right operand", "switch (x) {\n  case 1: a = b % ;\n}\n",
     {"switch_checker_13ops":
      (REJECTED,
       ["in.txt:2:19: syntax error: unexpected ';', expecting identifier or number",
        '    2 |   case 1: a = b % ;',
        '      |                   ^',
        'in.txt:2:18: help: insert identifier',
        '    2 |   case 1: a = b % x ;',
        '      |                   +',
        'in.txt:2:18: help: insert number',
        "in.txt:2:17: help: delete '%'",
        'in.txt: 1 error'])}),
]


class Operators(ProgramTest):
    def test_lists_name_every_operator_of_the_grammar(self):
        for name, contents, outcomes in CASES:
            for program, (stdout, diagnostic) in outcomes.items():
                with self.subTest(name, program=program):
                    self.assertRun(run(program, ["in.txt"], files={"in.txt": contents},
                                       env=EXPLAIN), stdout, lines(*diagnostic), 0)


if __name__ == "__main__":
    main()
