"""switch_checker's explanations, asked for through the environment: the
diagnostic of SWITCH_CHECKER_EXPLAIN on standard error, and the parser's
trace of SWITCH_CHECKER_TRACE. Standard output and the status never change,
and without the variables standard error stays empty."""
import os
import pty
import re
import select
import socket
import subprocess
import sys
import tempfile
import termios

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import (LOST_STDOUT, ProgramTest, command, lines, lost_stdout, main,  # noqa: E402
                     raw, run, skip_unless_posix, text_lines)
from checker import ACCEPTED, EXHAUSTED, EXPLAIN, REJECTED  # noqa: E402

TRACE = {"SWITCH_CHECKER_TRACE": "1"}
TREE = {"SWITCH_CHECKER_TREE": "1"}
SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples")

# (case, file, verdict, diagnostic); the file is in.txt. A tab stays a tab
# under the caret, and a byte that does not print shows as '?' in the line.
CASES = [
    ('an operator where a statement begins', 'switch (x) {\n    case 1:\n        + speed;\n}\n',
     REJECTED,
     'in.txt:3:9: syntax error: unexpected \'+\', expecting identifier, number or "break"\n'
     '    3 |         + speed;\n'
     '      |         ^\n'
     'in.txt:2:12: help: insert identifier\n'
     '    2 |     case 1: x\n'
     '      |             +\n'
     'in.txt:2:12: help: insert number\n'
     "in.txt:3:9: help: delete '+'\n"
     'in.txt: 1 error\n'),
    ('a call, indented by a tab', 'switch (x) {\n    case 1:\n\tf(x);\n}\n',
     REJECTED,
     "in.txt:3:3: syntax error: unexpected '(', expecting '=', ';' or an operator\n"
     '    3 | \tf(x);\n'
     '      | \t ^\n'
     'in.txt:3:3: help: delete \'(\', identifier "x" and \')\'\n'
     '    3 | \tf;\n'
     '      | \t -\n'
     'in.txt:3:3: help: replace \'(\', identifier "x" and \')\' with \'=\' and identifier\n'
     'in.txt:3:3: help: replace \'(\', identifier "x" and \')\' with \'=\' and number\n'
     'in.txt:3:3: help: replace \'(\', identifier "x" and \')\' with an operator and identifier\n'
     'in.txt:3:3: help: replace \'(\', identifier "x" and \')\' with an operator and number\n'
     'in.txt:3:3: help: and 3 more\n'
     'in.txt:3:3: note: there are no function calls: a statement is "break;" or an expression of identifiers, numbers and operators\n'
     'in.txt: 1 error\n'),
    ('a character literal', "switch (c) {\n    case 'a': break;\n}\n",
     REJECTED,
     "in.txt:2:10: syntax error: unexpected '\\'', expecting number\n"
     "    2 |     case 'a': break;\n"
     '      |          ^\n'
     'in.txt:2:10: help: replace \'\\\'\', identifier "a" and \'\\\'\' with number\n'
     '    2 |     case 0: break;\n'
     '      |          ~\n'
     'in.txt:2:10: note: there are no character or string literals: a case label is a number\n'
     'in.txt: 1 error\n'),
    ('an arrow', 'switch (x) {\n    case 1 -> y = 2;\n}\n',
     REJECTED,
     "in.txt:2:12: syntax error: unexpected '-', expecting ':'\n"
     '    2 |     case 1 -> y = 2;\n'
     '      |            ^\n'
     "in.txt:2:12: help: replace '-' and '>' with ':'\n"
     '    2 |     case 1: y = 2;\n'
     '      |           ~\n'
     "in.txt:2:12: help: replace '-' with ':' and identifier\n"
     "in.txt:2:12: help: replace '-' with ':' and number\n"
     'in.txt: 1 error\n'),
    ('CRLF line ends', 'switch (x) {\r\n    case 1: break;\r\n}\r\n',
     REJECTED,
     'in.txt:1:13: syntax error: unexpected \'\\r\', expecting "case" or "default"\n'
     '    1 | switch (x) {?\n'
     '      |             ^\n'
     "in.txt:1:13: help: delete '\\r'\n"
     '    1 | switch (x) {\n'
     '      |             -\n'
     "in.txt:1:13: note: a carriage return, as from CRLF line ends, is not whitespace here; convert the file first (tr -d '\\r')\n"
     'in.txt:2:19: syntax error: unexpected \'\\r\', expecting identifier, number, "case", "default", "break" or \'}\'\n'
     '    2 |     case 1: break;?\n'
     '      |                   ^\n'
     "in.txt:2:19: help: delete '\\r'\n"
     '    2 |     case 1: break;\n'
     '      |                   -\n'
     "in.txt:2:19: note: a carriage return, as from CRLF line ends, is not whitespace here; convert the file first (tr -d '\\r')\n"
     'in.txt: 2 errors\n'),
    ('a NUL byte', 'switch (x) { case 1: a = b\x00; }',
     REJECTED,
     "in.txt:1:27: syntax error: unexpected NUL byte '\\0', expecting '=', ';' or an operator\n"
     '    1 | switch (x) { case 1: a = b?; }\n'
     '      |                           ^\n'
     "in.txt:1:27: help: insert ';' and '}'\n"
     '    1 | switch (x) { case 1: a = b; }\\0; }\n'
     '      |                           + +\n'
     'in.txt:1:24: help: replace \'=\' and identifier "b" with \';\' and \'}\'\n'
     'in.txt:1:27: note: a NUL byte ends the input: nothing after it is read\n'
     'in.txt: 1 error\n'),
    ('a high byte', 'switch (x) { case 1: caf\xc3\xa9 = 1; }',
     REJECTED,
     "in.txt:1:25: syntax error: unexpected '\\xC3', expecting '=', ';' or an operator\n"
     '    1 | switch (x) { case 1: caf?? = 1; }\n'
     '      |                         ^\n'
     "in.txt:1:25: help: delete '\\xC3' and '\\xA9'\n"
     '    1 | switch (x) { case 1: caf = 1; }\n'
     '      |                         -\n'
     "in.txt:1:25: help: replace '\\xC3' and '\\xA9' with '=' and identifier\n"
     "in.txt:1:25: help: replace '\\xC3' and '\\xA9' with an operator and identifier\n"
     "in.txt:1:25: help: replace '\\xC3' and '\\xA9' with ';' and identifier\n"
     'in.txt:1:25: note: bytes from 0x80 up (UTF-8 text among them) belong to no token\n'
     'in.txt: 1 error\n'),
    ('an underscore in a name', 'switch (x) { case 1: max_speed = 1; }',
     REJECTED,
     "in.txt:1:25: syntax error: unexpected '_', expecting '=', ';' or an operator\n"
     '    1 | switch (x) { case 1: max_speed = 1; }\n'
     '      |                         ^\n'
     "in.txt:1:25: help: replace '_' with '='\n"
     '    1 | switch (x) { case 1: max=speed = 1; }\n'
     '      |                         ~\n'
     "in.txt:1:25: help: replace '_' with an operator\n"
     "in.txt:1:25: help: replace '_' with ';'\n"
     'in.txt:1:25: note: names are letters and digits only; the underscore is not a letter\n'
     'in.txt: 1 error\n'),
    ('an identifier where a number must stand', 'switch (x) { case speed: break; }',
     REJECTED,
     'in.txt:1:19: syntax error: unexpected identifier "speed", expecting number\n'
     '    1 | switch (x) { case speed: break; }\n'
     '      |                   ^\n'
     'in.txt:1:19: help: replace identifier "speed" with number\n'
     '    1 | switch (x) { case 0: break; }\n'
     '      |                   ~\n'
     'in.txt: 1 error\n'),
    ('a keyword where an operand must stand', 'switch (x) { case 1: a = case; }',
     REJECTED,
     'in.txt:1:26: syntax error: unexpected "case", expecting identifier or number\n'
     '    1 | switch (x) { case 1: a = case; }\n'
     '      |                          ^\n'
     'in.txt:1:26: help: replace "case" with identifier\n'
     '    1 | switch (x) { case 1: a = x; }\n'
     '      |                          ~\n'
     'in.txt:1:26: help: replace "case" with number\n'
     'in.txt: 1 error\n'),
    # The end of the input stands after the last byte, on a line of its own here.
    ('end of input inside a clause', 'switch (x) {\n    case 1:\n        a = 1;\n',
     REJECTED,
     'in.txt:4:1: syntax error: unexpected end of input, expecting identifier, number, "case", "default", "break" or \'}\'\n'
     "in.txt:3:15: help: insert '}'\n"
     '    3 |         a = 1; }\n'
     '      |                +\n'
     'in.txt: 1 error\n'),
    ('an empty file', '',
     REJECTED,
     'in.txt:1:1: syntax error: unexpected end of input, expecting "switch"\n'
     'in.txt: 1 error\n'),
    # 4995 heads: the stack fills at the operand 1, in column 21 + 4 * 4995 + 1.
    # The line is longer than the room kept for showing it.
    ("memory exhausted", "switch (x) { case 1: " + "a = " * 4995 + "1; }",
     EXHAUSTED,
     "in.txt:1:20002: memory exhausted: the parser's stack is full at its 10000 entries\n"
     "in.txt:1:20002: note: each assignment head (an identifier and '=') still open holds two"
     " entries until its right side ends, so one statement of about 5000 heads fills the stack\n"
     "in.txt: 1 error\n"),
]

# (case, file, diagnostic lines): the repairs of least cost, ranked by how
# far they let the parse go on, the notes for what learners write, and
# every error of the statement with their count. All of them are rejected.
TEACHING = [
    ("a missing ';' is fixed at the end of its own line", 'switch (x) {\n    case 1:\n        speed = speed + step\n        break;\n}\n',
     ['in.txt:4:9: syntax error: unexpected "break", expecting \'=\', \';\' or an operator',
      '    4 |         break;',
      '      |         ^',
      "in.txt:3:29: help: insert ';'",
      '    3 |         speed = speed + step;',
      '      |                             +',
      'in.txt:4:9: help: delete "break"',
      'in.txt: 1 error']),
    ('a default clause before a case', 'switch (x) {\n  default: break;\n  case 1: break;\n}\n',
     ['in.txt:3:3: syntax error: unexpected "case", expecting identifier, number, "break" or \'}\'',
      '    3 |   case 1: break;',
      '      |   ^',
      'in.txt:3:3: help: delete "case", number 1 and \':\'',
      '    3 |   break;',
      '      |   -',
      'in.txt:3:3: help: replace "case", number 1 and \':\' with identifier and \';\'',
      'in.txt:3:3: help: replace "case", number 1 and \':\' with number and \';\'',
      'in.txt:3:3: help: replace "case", number 1 and \':\' with "break" and \';\'',
      'in.txt:3:3: note: the default clause comes last and once: no case or default clause follows it',
      'in.txt: 1 error']),
    ('a second default clause', 'switch (x) {\n  default: a = 1;\n  default: break;\n}\n',
     ['in.txt:3:3: syntax error: unexpected "default", expecting identifier, number, "break" or \'}\'',
      '    3 |   default: break;',
      '      |   ^',
      'in.txt:3:3: help: delete "default" and \':\'',
      '    3 |   break;',
      '      |   -',
      'in.txt:3:3: help: replace "default" and \':\' with identifier and \';\'',
      'in.txt:3:3: help: replace "default" and \':\' with number and \';\'',
      'in.txt:3:3: help: replace "default" and \':\' with "break" and \';\'',
      'in.txt:3:3: note: the default clause comes last and once: no case or default clause follows it',
      'in.txt: 1 error']),
    ('a nested switch', 'switch (x) {\n  case 1: switch (y) { case 1: break; }\n}\n',
     ['in.txt:2:11: syntax error: unexpected "switch", expecting identifier, number or "break"',
      '    2 |   case 1: switch (y) { case 1: break; }',
      '      |           ^',
      'in.txt:2:11: help: delete "switch" and \'(\'',
      '    2 |   case 1: y) { case 1: break; }',
      '      |           -',
      'in.txt:2:11: help: replace "switch" and \'(\' with identifier and \'=\'',
      'in.txt:2:11: help: replace "switch" and \'(\' with identifier and \';\'',
      'in.txt:2:11: help: replace "switch" and \'(\' with identifier and an operator',
      'in.txt:2:11: help: replace "switch" and \'(\' with number and \';\'',
      'in.txt:2:11: help: and 2 more',
      'in.txt:2:11: note: a clause holds break and expression statements only: a switch statement cannot stand inside another',
      "in.txt:2:20: syntax error: unexpected ')', expecting '=', ';' or an operator",
      '    2 |   case 1: switch (y) { case 1: break; }',
      '      |                    ^',
      "in.txt:2:20: help: replace ')' and '{' with ';'",
      '    2 |   case 1: switch (y; case 1: break; }',
      '      |                    ~',
      "in.txt:3:1: warning: text after the statement's closing '}' is not read",
      'in.txt: 2 errors']),
    ('a block comment', 'switch (x) {\n  case 1: /* set a */ a = 1;\n}\n',
     ['in.txt:2:11: syntax error: unexpected \'/\', expecting identifier, number or "break"',
      '    2 |   case 1: /* set a */ a = 1;',
      '      |           ^',
      'in.txt:2:11: help: delete the comment',
      '    2 |   case 1: a = 1;',
      '      |           -',
      'in.txt:2:11: note: there are no comments: "/*" and "//" are read as operators',
      'in.txt: 1 error']),
    ('a line comment after a statement', 'switch (x) {\n  case 1: a = b; // set a\n}\n',
     ['in.txt:2:18: syntax error: unexpected \'/\', expecting identifier, number, "case", "default", "break" or \'}\'',
      '    2 |   case 1: a = b; // set a',
      '      |                  ^',
      'in.txt:2:18: help: delete the comment',
      '    2 |   case 1: a = b;',
      '      |                 -',
      'in.txt:2:18: note: there are no comments: "/*" and "//" are read as operators',
      'in.txt: 1 error']),
    ('a line comment inside an expression', 'switch (x) {\n  case 1: a = b // set a\n}\n',
     ["in.txt:2:18: syntax error: unexpected '/', expecting identifier or number",
      '    2 |   case 1: a = b // set a',
      '      |                  ^',
      "in.txt:2:17: help: replace the comment with ';'",
      '    2 |   case 1: a = b;',
      '      |                ~',
      'in.txt:2:18: note: there are no comments: "/*" and "//" are read as operators',
      'in.txt: 1 error']),
    ('a negative case label', 'switch (x) {\n  case -1: break;\n}\n',
     ["in.txt:2:8: syntax error: unexpected '-', expecting number",
      '    2 |   case -1: break;',
      '      |        ^',
      "in.txt:2:8: help: delete '-'",
      '    2 |   case 1: break;',
      '      |        -',
      'in.txt:2:8: note: there is no unary minus: a case label is a number without a sign',
      'in.txt: 1 error']),
    ('a negative operand', 'switch (x) {\n  case 1: a = -1;\n}\n',
     ["in.txt:2:15: syntax error: unexpected '-', expecting identifier or number",
      '    2 |   case 1: a = -1;',
      '      |               ^',
      'in.txt:2:14: help: insert number',
      '    2 |   case 1: a = 0 -1;',
      '      |               +',
      'in.txt:2:14: help: insert identifier',
      "in.txt:2:15: help: delete '-'",
      "in.txt:2:13: help: delete '='",
      'in.txt:2:15: note: there is no unary minus: an operand is an identifier or a number without a sign; write 0 - x',
      'in.txt: 1 error']),
    ('return', 'switch (x) {\n  case 1: return x;\n}\n',
     ['in.txt:2:18: syntax error: unexpected identifier "x", expecting \'=\', \';\' or an operator',
      '    2 |   case 1: return x;',
      '      |                  ^',
      'in.txt:2:11: help: delete identifier "return"',
      '    2 |   case 1: x;',
      '      |           -',
      "in.txt:2:17: help: insert '='",
      'in.txt:2:17: help: insert an operator',
      'in.txt:2:18: help: delete identifier "x"',
      "in.txt:2:17: help: insert ';'",
      'in.txt:2:11: note: "return" is an identifier here, and the language has no such statement: a statement is "break;" or an expression and \';\'',
      'in.txt: 1 error']),
    ('if', 'switch (x) {\n  case 1: if (a) b = 1;\n}\n',
     ["in.txt:2:14: syntax error: unexpected '(', expecting '=', ';' or an operator",
      '    2 |   case 1: if (a) b = 1;',
      '      |              ^',
      'in.txt:2:14: help: replace \'(\', identifier "a" and \')\' with \'=\'',
      '    2 |   case 1: if = b = 1;',
      '      |              ~',
      'in.txt:2:14: help: replace \'(\', identifier "a" and \')\' with an operator',
      'in.txt:2:14: help: replace \'(\', identifier "a" and \')\' with \'=\', identifier and \'=\'',
      'in.txt:2:14: help: replace \'(\', identifier "a" and \')\' with \'=\', identifier and \';\'',
      'in.txt:2:14: help: replace \'(\', identifier "a" and \')\' with \'=\', identifier and an operator',
      'in.txt:2:14: help: and 37 more',
      'in.txt:2:11: note: "if" is an identifier here, and the language has no such statement: a statement is "break;" or an expression and \';\'',
      'in.txt: 1 error']),
    ('a string where a statement stands', 'switch (x) {\n  case 1: name = "bob";\n}\n',
     ['in.txt:2:18: syntax error: unexpected \'"\', expecting identifier or number',
      '    2 |   case 1: name = "bob";',
      '      |                  ^',
      'in.txt:2:18: help: replace \'"\', identifier "bob" and \'"\' with identifier',
      '    2 |   case 1: name = x;',
      '      |                  ~',
      'in.txt:2:18: help: replace \'"\', identifier "bob" and \'"\' with number',
      'in.txt:2:18: help: replace \'"\', identifier "bob" and \'"\' with identifier, \'=\' and identifier',
      'in.txt:2:18: help: replace \'"\', identifier "bob" and \'"\' with identifier, \'=\' and number',
      'in.txt:2:18: help: replace \'"\', identifier "bob" and \'"\' with identifier, \';\' and identifier',
      'in.txt:2:18: help: and 9 more',
      'in.txt:2:18: note: there are no character or string literals: a statement is made of identifiers, numbers and operators',
      'in.txt: 1 error']),
    ("a missing '{'", 'switch (x) case 1: a = 1; }',
     ['in.txt:1:12: syntax error: unexpected "case", expecting \'{\'',
      '    1 | switch (x) case 1: a = 1; }',
      '      |            ^',
      "in.txt:1:11: help: insert '{'",
      '    1 | switch (x) { case 1: a = 1; }',
      '      |            +',
      'in.txt: 1 error']),
    ("a missing '('", 'switch x) { case 1: a = 1; }',
     ['in.txt:1:8: syntax error: unexpected identifier "x", expecting \'(\'',
      '    1 | switch x) { case 1: a = 1; }',
      '      |        ^',
      "in.txt:1:7: help: insert '('",
      '    1 | switch ( x) { case 1: a = 1; }',
      '      |        +',
      'in.txt: 1 error']),
    ('more repairs than lines', 'switch (x) {\n  case 1: a = b + switch break;\n}\n',
     ['in.txt:2:19: syntax error: unexpected "switch", expecting identifier or number',
      '    2 |   case 1: a = b + switch break;',
      '      |                   ^',
      'in.txt:2:19: help: replace "switch" with identifier and \';\'',
      '    2 |   case 1: a = b + x; break;',
      '      |                   ~~',
      'in.txt:2:19: help: replace "switch" with number and \';\'',
      'in.txt:2:19: help: replace "switch" and "break" with identifier',
      'in.txt:2:19: help: replace "switch" and "break" with number',
      'in.txt:2:17: help: replace \'+\' and "switch" with \';\'',
      'in.txt: 1 error']),
    # Ending the statement at once is no repair (text would stay unread after
    # the brace): the deletion goes on to the second mistake.
    ('a stray token, and a mistake further on', 'switch (x) {\n  case 1: a = 1; ) b = 2;\n  case 2: c = = 3;\n}\n',
     ['in.txt:2:18: syntax error: unexpected \')\', expecting identifier, number, "case", "default", "break" or \'}\'',
      '    2 |   case 1: a = 1; ) b = 2;',
      '      |                  ^',
      "in.txt:2:18: help: delete ')'",
      '    2 |   case 1: a = 1; b = 2;',
      '      |                  -',
      "in.txt:3:15: syntax error: unexpected '=', expecting identifier or number",
      '    3 |   case 2: c = = 3;',
      '      |               ^',
      "in.txt:3:15: help: delete '='",
      '    3 |   case 2: c = 3;',
      '      |               -',
      'in.txt:3:14: help: insert identifier',
      "in.txt:3:13: help: delete '='",
      'in.txt: 2 errors']),
    ('two mistakes', 'switch (x) {\n  case 1:\n    a = b c;\n    d = 1\n    e = 2;\n}\n',
     ['in.txt:3:11: syntax error: unexpected identifier "c", expecting \'=\', \';\' or an operator',
      '    3 |     a = b c;',
      '      |           ^',
      'in.txt:3:10: help: insert an operator',
      '    3 |     a = b + c;',
      '      |           +',
      'in.txt:3:11: help: delete identifier "c"',
      'in.txt:3:9: help: delete identifier "b"',
      "in.txt:3:10: help: insert '='",
      "in.txt:3:10: help: insert ';'",
      'in.txt:5:5: syntax error: unexpected identifier "e", expecting \';\' or an operator',
      '    5 |     e = 2;',
      '      |     ^',
      "in.txt:4:10: help: insert ';'",
      '    4 |     d = 1;',
      '      |          +',
      'in.txt:4:10: help: insert an operator',
      'in.txt:4:9: help: delete number 1',
      'in.txt: 2 errors']),
    ('three mistakes', 'switch (x) {\n  case 1: a = 1;\n  case 2 b = 2;\n  case 3: c = 3\n  case 4: d == ;\n}\n',
     ['in.txt:3:10: syntax error: unexpected identifier "b", expecting \':\'',
      '    3 |   case 2 b = 2;',
      '      |          ^',
      "in.txt:3:9: help: insert ':'",
      '    3 |   case 2: b = 2;',
      '      |         +',
      'in.txt:5:3: syntax error: unexpected "case", expecting \';\' or an operator',
      '    5 |   case 4: d == ;',
      '      |   ^',
      "in.txt:4:16: help: insert ';'",
      '    4 |   case 3: c = 3;',
      '      |                +',
      "in.txt:5:16: syntax error: unexpected ';', expecting identifier or number",
      '    5 |   case 4: d == ;',
      '      |                ^',
      'in.txt:5:15: help: insert identifier',
      '    5 |   case 4: d == x ;',
      '      |                +',
      'in.txt:5:15: help: insert number',
      'in.txt:5:13: help: delete "=="',
      'in.txt: 3 errors']),
]

# Each clause lacks its ':': one error each, and the run stops at 20.
MANY_MISTAKES = "switch (x) {\n" + "  case 1 a = 1;\n" * 25 + "}\n"

ACCEPTED_FILE = "switch (x) { case 1: a = b; }"

# (case, what a writer puts into a pipe and holds open, diagnostic): the
# input ends at a NUL, so nothing more is read.
PIPED = [
    ("a NUL as the last byte written", "switch (a) { case 1: x = 1 \x00",
     "in.txt:1:28: syntax error: unexpected NUL byte '\\0', expecting ';' or an operator\n"
     '    1 | switch (a) { case 1: x = 1 ?\n'
     '      |                            ^\n'
     "in.txt:1:27: help: insert ';' and '}'\n"
     '    1 | switch (a) { case 1: x = 1; } \\0\n'
     '      |                           + +\n'
     "in.txt:1:24: help: replace '=' and number 1 with ';' and '}'\n"
     'in.txt:1:28: note: a NUL byte ends the input: nothing after it is read\n'
     'in.txt: 1 error\n'),
]

# (case, file, verdict, tokens the trace shows: the grammar's name, the place
# as line.column, the text of an identifier or a number)
TRACED = [
    ("accepted", ACCEPTED_FILE, ACCEPTED,
     [("switch", "1.1", ""), ("'('", "1.8", ""), ("identifier", "1.9", "x"), ("case", "1.14", ""),
      ("number", "1.19", "1"), ("identifier", "1.22", "a"), ("'='", "1.24", ""),
      ("identifier", "1.26", "b"), ("';'", "1.27", ""), ("'}'", "1.29", "")]),
    # A text longer than the value's 32 bytes shows its start.
    ("a number of 40 digits", "switch (x) { case " + "1234567890" * 4 + ": break; }",
     ACCEPTED, [("number", "1.19", "1234567890" * 2 + "12345678...")]),
    ("rejected at '+'", "switch (x) {\n  case 1: + b; }", REJECTED,
     [("switch", "1.1", ""), ("'{'", "1.12", ""), ("case", "2.3", ""), ("number", "2.8", "1"),
      ("'+'", "2.11", "")]),
]

MANUAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "switch_checker",
                      "switch_checker.1")


def manual_trace_example():
    """The manual page's example of SWITCH_CHECKER_TRACE: the file it makes,
    and the lines it shows (the trace, then the verdict) in pieces, cut
    where it leaves lines out ("...")."""
    with open(MANUAL, encoding="utf-8") as f:
        page = f.read()
    command_at = page.index("\n$ SWITCH_CHECKER_TRACE=1 switch_checker one.txt\n")
    block = page[page.rindex(".EX\n", 0, command_at) + 4:page.index(".EE\n", command_at)]
    for escape, text in (("\\(aq", "'"), ("\\-", "-"), ("\\&", ""), ("\\e", "\\")):
        block = block.replace(escape, text)
    make, command, *shown = block.splitlines()
    contents = re.fullmatch(r"\$ printf '(.*)' > one\.txt", make).group(1).replace("\\n", "\n")
    assert command == "$ SWITCH_CHECKER_TRACE=1 switch_checker one.txt", command
    pieces = [[]]
    for line in shown:
        if line == "...":
            pieces.append([])
        else:
            pieces[-1].append(line)
    return contents, pieces


def heads(count):
    """A chain of `count` assignment heads: each holds two stack entries."""
    return "switch (x) { case 1: " + "a = " * count + "1; }"


# (case, lines the trace must hold) for heads(8), whose stack grows to 26
# entries: up to 24 are shown whole, and of a deeper stack its top 16
# after the count of those below.
STACK_LINES = [
    ("24 entries, whole",
     "Stack now 0 1 4 6 7 8 9 15 20 21 28 21 28 21 28 21 28 21 28 21 28 21 28 21"),
    ("25 entries", "Stack now (9 below) 21 28 21 28 21 28 21 28 21 28 21 28 21 28 21 28"),
    ("26 entries", "Stack now (10 below) 28 21 28 21 28 21 28 21 28 21 28 21 28 21 28 44"),
]

# The tree of a rejected statement: the subtrees on the parser's stack when
# it meets the first error ('+' where a statement begins). Each node ends
# with its span, from the first byte of its first token to the last byte of
# its last (a number and an identifier of several bytes show the end).
REJECTED_TREE = ("switch (x) { case 10: abc = b + 1; case 2: + }",
                 ['"switch" 1:1-1:6',
                  "'(' 1:8-1:8",
                  'identifier "x" 1:9-1:9',
                  "')' 1:10-1:10",
                  "'{' 1:12-1:12",
                  'case_list (rule 7) 1:14-1:34',
                  '  case_clause (rule 8) 1:14-1:34',
                  '    "case" 1:14-1:17',
                  '    number 10 1:19-1:20',
                  "    ':' 1:21-1:21",
                  '    statement_list (rule 11) 1:23-1:34',
                  '      statement (rule 12) 1:23-1:34',
                  '        expression (rule 14) 1:23-1:33',
                  '          identifier "abc" 1:23-1:25',
                  "          '=' 1:27-1:27",
                  '          expression (rule 15) 1:29-1:33',
                  '            expression (rule 27) 1:29-1:29',
                  '              identifier "b" 1:29-1:29',
                  "            '+' 1:31-1:31",
                  '            expression (rule 28) 1:33-1:33',
                  '              number 1 1:33-1:33',
                  "        ';' 1:34-1:34",
                  '"case" 1:36-1:39',
                  'number 2 1:41-1:41',
                  "':' 1:42-1:42"])

HIGH_NOTE = "note: bytes from 0x80 up (UTF-8 text among them) belong to no token"
# (case, file, lines the diagnostic must hold, a text it must not hold):
# the notes at the edges of their bytes, and the found token's text where it
# is longer than the 40 bytes shown.
NOTES_AND_TEXT = [
    ("a double quote", 'switch (x) { case "a": break; }',
     ["in.txt:1:19: syntax error: unexpected '\"', expecting number",
      "in.txt:1:19: note: there are no character or string literals: a case label is a number"],
     None),
    ("the byte 0x80", "switch (x) { case 1: a\x80 = 1; }",
     ["in.txt:1:23: syntax error: unexpected '\\x80', expecting '=', ';' or an operator",
      "in.txt:1:23: " + HIGH_NOTE], None),
    ("the byte 0xFF", "switch (x) { case 1: a\xff = 1; }",
     ["in.txt:1:23: syntax error: unexpected '\\xFF', expecting '=', ';' or an operator",
      "in.txt:1:23: " + HIGH_NOTE], None),
    ("the byte 0x7F, just below", "switch (x) { case 1: a\x7f = 1; }",
     ["in.txt:1:23: syntax error: unexpected '\\x7F', expecting '=', ';' or an operator"],
     "note:"),
    ("a name of 50 letters", "switch (x) { case " + "n" * 50 + ": break; }",
     ['in.txt:1:19: syntax error: unexpected identifier "%s...", expecting number' % ("n" * 40)],
     None),
    ("a number of 45 digits", "switch (" + "9" * 45 + ") {}",
     ["in.txt:1:9: syntax error: unexpected number %s..., expecting identifier" % ("9" * 40)],
     None),
    # The last line has no newline: it is shown to its last byte.
    ("an error on a last line without a newline", "switch (x) {\n  case 1: a = 1;\n  + b;",
     ["in.txt:3:3: syntax error: unexpected '+', expecting identifier, number, \"case\","
      " \"default\", \"break\" or '}'", "    3 |   + b;", "      |   ^"], None),
]

# Inputs for the fuzz targets' corpora (fuzz/make_seeds.py).
SEEDS = ([contents for _, contents, _, _ in CASES] + [contents for _, contents, _ in TEACHING]
         + [ACCEPTED_FILE] + [contents for _, contents, _ in PIPED] + [REJECTED_TREE[0]]
         + [contents for _, contents, _, _ in NOTES_AND_TEXT])


class Explain(ProgramTest):
    def test_diagnostics(self):
        for name, contents, stdout, stderr in CASES:
            with self.subTest(name):
                self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents},
                                   env=EXPLAIN), stdout, stderr, 0)

    def test_repairs_notes_and_counts(self):
        for name, contents, diagnostic in TEACHING:
            with self.subTest(name):
                self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents},
                                   env=EXPLAIN), REJECTED, lines(*diagnostic), 0)

    def test_at_most_twenty_errors(self):
        result = run("switch_checker", ["in.txt"], files={"in.txt": MANY_MISTAKES}, env=EXPLAIN)
        self.assertRun(result, REJECTED, lambda err: err.endswith(b"\nin.txt: 20 errors\n"), 0)
        self.assertEqual(result.stderr.count(b": syntax error: unexpected identifier"), 20)
        self.assertEqual(result.stderr.count(b": help: insert ':'\n"), 20)

    def test_tree(self):
        with open(os.path.join(os.path.dirname(__file__), "switch_accepted.tree"), "rb") as f:
            accepted_tree = f.read()
        self.assertRun(run("switch_checker", [os.path.join(SAMPLES, "switch_accepted.txt")],
                           env=TREE), ACCEPTED, accepted_tree, 0)
        contents, tree = REJECTED_TREE
        self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents}, env=TREE),
                       REJECTED, lines(*tree), 0)
        # Past 100000 tokens (4 a statement) the tree is left out.
        long_statement = "switch (x) { case 1: " + "a = 1; " * 25000 + "}"
        self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": long_statement}, env=TREE),
                       ACCEPTED,
                       "in.txt: note: no parse tree: it is shown for statements of up to 100000"
                       " tokens\n", 0)

    def test_nothing_without_the_variables(self):
        for name, contents, stdout in ([(name, contents, stdout) for name, contents, stdout, _ in CASES]
                                       + [(name, contents, REJECTED) for name, contents, _ in TEACHING]):
            for env in ({"SWITCH_CHECKER_EXPLAIN": None, "SWITCH_CHECKER_TRACE": None,
                         "SWITCH_CHECKER_TREE": None},
                        {"SWITCH_CHECKER_EXPLAIN": "", "SWITCH_CHECKER_TRACE": "",
                         "SWITCH_CHECKER_TREE": ""}):
                with self.subTest(name, env=env):
                    self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents},
                                       env=env), stdout, "", 0)

    def test_notes_and_token_text(self):
        for name, contents, held, absent in NOTES_AND_TEXT:
            with self.subTest(name):
                result = run("switch_checker", ["in.txt"], files={"in.txt": contents}, env=EXPLAIN)
                self.assertRun(result, REJECTED, lambda err: err != b"", 0)
                diagnostic = result.stderr.decode("latin-1").splitlines()
                for line in held:
                    self.assertIn(line, diagnostic)
                if absent:
                    self.assertNotIn(absent, result.stderr.decode("latin-1"))

    def test_file_name_stays_on_one_line(self):
        # Control bytes of the name are escaped in the prefix; other bytes
        # (a backslash, UTF-8) stand for themselves.
        skip_unless_posix("control bytes in a file name")
        for name, shown in [("in\nfile\t.txt", "in\\nfile\\t.txt"),
                            ("\x1b[31mred\x7f", "\\x1B[31mred\\x7F"),
                            ("back\\slash caf\xc3\xa9", "back\\slash caf\xc3\xa9")]:
            with self.subTest(name):
                skip_unless_posix("a file name of any bytes (Windows forbids control"
                                  " characters and takes a backslash for a separator)")
                path = os.fsdecode(raw(name))
                result = run("switch_checker", [path], files={path: "switch (x) {}"}, env=EXPLAIN)
                self.assertRun(result, REJECTED, lambda err: err != b"", 0)
                # Every line but the source line and its caret begins with the name.
                diagnostic = result.stderr.decode("latin-1").splitlines()
                self.assertEqual(diagnostic[0], "%s:1:13: syntax error: unexpected '}', expecting"
                                 " \"case\" or \"default\"" % shown)
                for line in diagnostic:
                    self.assertTrue(line.startswith((shown + ":", "    1 | ", "      | ")), line)

    def test_lost_verdict_ends_the_run(self):
        # The verdict cannot be written: the program ends there, before
        # explaining it.
        for name, how, reason in LOST_STDOUT:
            with self.subTest(name), lost_stdout(how) as fd:
                self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": "switch (x) {}"},
                                   env=EXPLAIN, stdout_fd=fd),
                               b"", "switch_checker: write error: %s\n" % reason, 2)

    def test_verdicts_and_stack_limit_are_the_same(self):
        # The explaining parser keeps the plain one's stack: 4994 heads fit
        # (and 4995 do not: the last diagnostic above).
        fits = "switch (x) { case 1: " + "a = " * 4994 + "1; }"
        self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": fits}, env=EXPLAIN),
                       ACCEPTED, "", 0)

    def test_streams_get_the_source_line(self):
        # The verdict comes out while the writer still holds its end open;
        # the explanation reads on to the end of the input, so it comes once
        # the writer is done, with the line from the bytes already read.
        skip_unless_posix("/dev/stdin and pseudo-terminals as the named file")
        first_part = b"switch (x) {\n  case 1: f(x);\n"
        diagnostic = (b"in.txt:2:12: syntax error: unexpected '(', expecting '=', ';' or an operator\n"
                      b'    2 |   case 1: f(x);\n'
                      b'      |            ^\n'
                      b"in.txt:2:12: help: replace '(' with '='\n"
                      b'    2 |   case 1: f=x);\n'
                      b'      |            ~\n'
                      b"in.txt:2:12: help: replace '(' with an operator\n"
                      b"in.txt:2:12: help: replace '(' with ';'\n"
                      b'in.txt:2:12: note: there are no function calls: a statement is "break;" or an expression of identifiers, numbers and operators\n'
                      b"in.txt:2:14: syntax error: unexpected ')', expecting '=', ';' or an operator\n"
                      b'    2 |   case 1: f(x);\n'
                      b'      |              ^\n'
                      b"in.txt:2:14: help: replace ')' and ';' with ';' and '}'\n"
                      b'    2 |   case 1: f(x; }\n'
                      b'      |              ~ ~\n'
                      b'in.txt: 2 errors\n')
        for kind in ("pipe", "FIFO", "terminal"):
            with self.subTest(kind), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "in.txt")
                stdin = subprocess.DEVNULL
                if kind == "pipe":
                    reader, writer = os.pipe()
                    stdin = reader
                    os.symlink("/dev/stdin", path)
                elif kind == "FIFO":
                    os.mkfifo(path)
                    writer = os.open(path, os.O_RDWR)
                else:
                    writer, terminal = pty.openpty()
                    attributes = termios.tcgetattr(terminal)
                    attributes[3] &= ~termios.ECHO
                    termios.tcsetattr(terminal, termios.TCSANOW, attributes)
                    os.symlink(os.ttyname(terminal), path)
                process = subprocess.Popen([*command("switch_checker"), "in.txt"], cwd=folder,
                                           stdin=stdin, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE,
                                           env={**os.environ, **EXPLAIN})
                try:
                    os.write(writer, first_part)
                    ready, _, _ = select.select([process.stdout], [], [], 10)
                    self.assertTrue(ready, "no verdict while the input stays open")
                    self.assertEqual(process.stdout.readline(), REJECTED)
                    # The end of the input: the writer closes, or ^D on a terminal.
                    if kind == "terminal":
                        os.write(writer, b"\x04")
                    else:
                        os.close(writer)
                    stdout, stderr = process.communicate(timeout=10)
                finally:
                    if process.poll() is None:
                        process.kill()
                    for fd in ([stdin] if kind == "pipe" else []) + \
                              ([writer, terminal] if kind == "terminal" else []):
                        os.close(fd)
                self.assertEqual((stdout, stderr, process.returncode), (b"", diagnostic, 0))

    def test_input_ended_by_a_nul_is_explained_at_once(self):
        # The writer holds the pipe open, but a NUL has ended the input: the
        # explanation must not wait for more.
        for name, contents, stderr in PIPED:
            with self.subTest(name):
                try:
                    result = run("switch_checker", ["in.txt"], held_fifos={"in.txt": contents},
                                 env=EXPLAIN, timeout=10)
                except subprocess.TimeoutExpired:
                    self.fail("the diagnostic waits for more input")
                self.assertRun(result, REJECTED, stderr, 0)

    def test_trace_shows_every_token_read(self):
        # The trace's wording is the parser generator's; what it must show is
        # each token read, by the grammar's name, with its place as
        # line.column and the text of an identifier or a number, up to the
        # token that decides.
        for name, contents, stdout, tokens in TRACED:
            with self.subTest(name):
                result = run("switch_checker", ["in.txt"], files={"in.txt": contents}, env=TRACE)
                self.assertRun(result, stdout, lambda err: err != b"", 0)
                trace = result.stderr.decode("latin-1").splitlines()
                for token, place, text in tokens:
                    shown = re.compile(r"%s.*\b%s\b.*%s" % (re.escape(token), re.escape(place),
                                                           re.escape(text)))
                    self.assertTrue(any(shown.search(line) for line in trace),
                                    "no line of the trace shows %s at %s %s" % (token, place, text))
    def test_manual_shows_the_trace_as_printed(self):
        # Each piece of the manual's example stands, line for line and in
        # order, in what the program prints.
        contents, pieces = manual_trace_example()
        result = run("switch_checker", ["one.txt"], files={"one.txt": contents}, env=TRACE)
        printed = result.stderr.decode("latin-1").splitlines() + result.stdout.decode().splitlines()
        at = 0
        for piece in pieces:
            starts = [i for i in range(at, len(printed) - len(piece) + 1)
                      if printed[i:i + len(piece)] == piece]
            self.assertTrue(starts, "the manual's trace shows lines the program does not print,"
                            " or not in this order:\n" + "\n".join(piece))
            at = starts[0] + len(piece)


    def test_stack_lines_are_bounded(self):
        trace = run("switch_checker", ["in.txt"], files={"in.txt": heads(8)},
                    env=TRACE).stderr.decode().splitlines()
        for name, line in STACK_LINES:
            with self.subTest(name):
                self.assertTrue(line in trace, "no line %r in the trace" % line)
        # So the trace grows with the input: twice the heads, twice the trace.
        sizes = [len(run("switch_checker", ["in.txt"], files={"in.txt": heads(count)},
                         env=TRACE).stderr) for count in (1000, 2000)]
        self.assertLess(sizes[1], 2.2 * sizes[0], sizes)

    def in_file(self, contents):
        """The path of a new file holding `contents`."""
        path = os.path.join(self.enterContext(tempfile.TemporaryDirectory()), "in.txt")
        with open(path, "w") as f:
            f.write(contents)
        return path

    def test_trace_is_written_in_blocks(self):
        # Standard error is a socket that keeps each write apart.
        skip_unless_posix("a socket as standard error")
        ours, its = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        with ours:
            with its:
                proc = subprocess.Popen([*command("switch_checker"), self.in_file(heads(100))],
                                        stdout=subprocess.DEVNULL, stderr=its,
                                        env={**os.environ, **TRACE})
            writes = []
            while True:
                message = ours.recv(1 << 20)
                if not message:
                    break
                writes.append(message)
        proc.wait(timeout=60)
        trace = b"".join(writes)
        self.assertTrue(trace.startswith(b"Starting parse\n"), trace[:100])
        self.assertLessEqual(len(writes), 2 + len(trace) // 4096, len(writes))

    def test_trace_reaches_its_end_on_every_way_out(self):
        # (case, run arguments, the trace's last lines, status); the trace is
        # buffered, and each way out must write what it holds.
        for name, kwargs, last_lines, status in [
                ("accepted, standard output lost",
                 {"files": {"in.txt": ACCEPTED_FILE}, "stdout_path": "/dev/full"},
                 ["   $1 = nterm switch_statement (1.1-29: )",
                  "switch_checker: write error: No space left on device"], 2),
                ("rejected, standard output lost",
                 {"files": {"in.txt": "switch (x) { case 1: + b; }"}, "stdout_path": "/dev/full"},
                 ["LAC: checking lookahead '+': Err",
                  "switch_checker: write error: No space left on device"], 2),
                ("the file cannot be read",
                 {"setup": lambda folder: os.mkdir(os.path.join(folder, "in.txt")),
                  "posix_only": "a folder that opens and then cannot be read"},
                 ["Reading a token", "input in flex scanner failed"], 2)]:
            with self.subTest(name):
                result = run("switch_checker", ["in.txt"], env=TRACE, **kwargs)
                self.assertEqual(result.status, status)
                trace = result.stderr.decode().splitlines()
                self.assertEqual(trace[0], "Starting parse")
                self.assertEqual(trace[-2:], last_lines)

    def test_verdict_keeps_its_place_in_the_trace(self):
        # Both streams to one pipe: the verdict comes where the parser gave it.
        for name, contents, before, verdict in [
                ("accepted", ACCEPTED_FILE, "   $1 = nterm switch_statement (1.1-29: )",
                 "Input accepted."),
                ("rejected", "switch (x) { case 1: + b; }", "LAC: checking lookahead '+': Err",
                 "Input rejected: syntax error")]:
            with self.subTest(name):
                merged = subprocess.run(command("switch_checker", [self.in_file(contents)]),
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        env={**os.environ, **TRACE}, timeout=60).stdout
                output = text_lines(merged).decode().splitlines()
                at = output.index(verdict)
                self.assertEqual(output[at - 1:at + 1] if at > 0 else output[:1], [before, verdict])


if __name__ == "__main__":
    main()
