"""switch_checker's explanations, asked for through the environment: the
diagnostic of SWITCH_CHECKER_EXPLAIN on standard error, and the parser's
trace of SWITCH_CHECKER_TRACE. Standard output and the status never change,
and without the variables standard error stays empty."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import LOST_STDOUT, ProgramTest, lines, lost_stdout, main, run  # noqa: E402

REJECTED = lines("Input rejected: syntax error")
EXHAUSTED = lines("Input rejected: memory exhausted")
EXPLAIN = {"SWITCH_CHECKER_EXPLAIN": "1"}
TRACE = {"SWITCH_CHECKER_TRACE": "1"}

# (case, file, verdict, diagnostic); the file is in.txt. A tab stays a tab
# under the caret, and a byte that does not print shows as '?' in the line.
CASES = [
    ("an operator where a statement begins", "switch (x) {\n    case 1:\n        + speed;\n}\n",
     REJECTED,
     "in.txt:3:9: syntax error: unexpected '+', expecting identifier, number or \"break\"\n"
     "    3 |         + speed;\n"
     "      |         ^\n"),
    ("a call, indented by a tab", "switch (x) {\n    case 1:\n\tf(x);\n}\n",
     REJECTED,
     "in.txt:3:3: syntax error: unexpected '(', expecting '=', ';' or an operator\n"
     "    3 | \tf(x);\n"
     "      | \t ^\n"),
    ("a character literal", "switch (c) {\n    case 'a': break;\n}\n",
     REJECTED,
     "in.txt:2:10: syntax error: unexpected '\\'', expecting number\n"
     "    2 |     case 'a': break;\n"
     "      |          ^\n"
     "in.txt:2:10: note: there are no character or string literals: a case label is a number\n"),
    ("an arrow", "switch (x) {\n    case 1 -> y = 2;\n}\n",
     REJECTED,
     "in.txt:2:12: syntax error: unexpected '-', expecting ':'\n"
     "    2 |     case 1 -> y = 2;\n"
     "      |            ^\n"),
    ("CRLF line ends", "switch (x) {\r\n    case 1: break;\r\n}\r\n",
     REJECTED,
     "in.txt:1:13: syntax error: unexpected '\\r', expecting \"case\" or \"default\"\n"
     "    1 | switch (x) {?\n"
     "      |             ^\n"
     "in.txt:1:13: note: a carriage return, as from CRLF line ends, is not whitespace here;"
     " convert the file first (tr -d '\\r')\n"),
    ("a NUL byte", "switch (x) { case 1: a = b\x00; }",
     REJECTED,
     "in.txt:1:27: syntax error: unexpected NUL byte '\\0', expecting '=', ';' or an operator\n"
     "    1 | switch (x) { case 1: a = b?; }\n"
     "      |                           ^\n"
     "in.txt:1:27: note: a NUL byte ends the input: nothing after it is read\n"),
    ("a high byte", "switch (x) { case 1: caf\xc3\xa9 = 1; }",
     REJECTED,
     "in.txt:1:25: syntax error: unexpected '\\xC3', expecting '=', ';' or an operator\n"
     "    1 | switch (x) { case 1: caf?? = 1; }\n"
     "      |                         ^\n"
     "in.txt:1:25: note: bytes from 0x80 up (UTF-8 text among them) belong to no token\n"),
    ("an underscore in a name", "switch (x) { case 1: max_speed = 1; }",
     REJECTED,
     "in.txt:1:25: syntax error: unexpected '_', expecting '=', ';' or an operator\n"
     "    1 | switch (x) { case 1: max_speed = 1; }\n"
     "      |                         ^\n"
     "in.txt:1:25: note: names are letters and digits only; the underscore is not a letter\n"),
    ("an identifier where a number must stand", "switch (x) { case speed: break; }",
     REJECTED,
     "in.txt:1:19: syntax error: unexpected identifier \"speed\", expecting number\n"
     "    1 | switch (x) { case speed: break; }\n"
     "      |                   ^\n"),
    ("a keyword where an operand must stand", "switch (x) { case 1: a = case; }",
     REJECTED,
     "in.txt:1:26: syntax error: unexpected \"case\", expecting identifier or number\n"
     "    1 | switch (x) { case 1: a = case; }\n"
     "      |                          ^\n"),
    # The end of the input stands after the last byte, on a line of its own here.
    ("end of input inside a clause", "switch (x) {\n    case 1:\n        a = 1;\n",
     REJECTED,
     "in.txt:4:1: syntax error: unexpected end of input, expecting identifier, number,"
     " \"case\", \"default\", \"break\" or '}'\n"),
    ("an empty file", "",
     REJECTED,
     "in.txt:1:1: syntax error: unexpected end of input, expecting \"switch\"\n"),
    # 4995 heads: the stack fills at the operand 1, in column 21 + 4 * 4995 + 1.
    # The line is longer than the room kept for showing it.
    ("memory exhausted", "switch (x) { case 1: " + "a = " * 4995 + "1; }",
     EXHAUSTED,
     "in.txt:1:20002: memory exhausted: the parser's stack is full at its 10000 entries\n"
     "in.txt:1:20002: note: each assignment head (an identifier and '=') still open holds two"
     " entries until its right side ends, so one statement of about 5000 heads fills the stack\n"),
]

ACCEPTED_FILE = "switch (x) { case 1: a = b; }"

# (case, what a writer puts into a pipe and holds open, diagnostic): no
# source line, since a pipe cannot be read again.
PIPED = [
    ("a call", "switch (x) {\n  case 1: f(x);\n",
     "in.txt:2:12: syntax error: unexpected '(', expecting '=', ';' or an operator\n"),
    ("a NUL as the last byte written", "switch (a) { case 1: x = 1 \x00",
     "in.txt:1:28: syntax error: unexpected NUL byte '\\0', expecting ';' or an operator\n"
     "in.txt:1:28: note: a NUL byte ends the input: nothing after it is read\n"),
]

# (case, file, verdict, tokens the trace shows: the grammar's name, the place
# as line.column, the text of an identifier or a number)
TRACED = [
    ("accepted", ACCEPTED_FILE, lines("Input accepted."),
     [("switch", "1.1", ""), ("'('", "1.8", ""), ("identifier", "1.9", "x"), ("case", "1.14", ""),
      ("number", "1.19", "1"), ("identifier", "1.22", "a"), ("'='", "1.24", ""),
      ("identifier", "1.26", "b"), ("';'", "1.27", ""), ("'}'", "1.29", "")]),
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
    block = page[page.index(".B SWITCH_CHECKER_TRACE"):]
    block = block[block.index(".EX\n") + 4:block.index(".EE\n")]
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


# Inputs for the fuzz targets' corpora (fuzz/make_seeds.py).
SEEDS = ([contents for _, contents, _, _ in CASES] + [ACCEPTED_FILE]
         + [contents for _, contents, _ in PIPED])


class Explain(ProgramTest):
    def test_diagnostics(self):
        for name, contents, stdout, stderr in CASES:
            with self.subTest(name):
                self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents},
                                   env=EXPLAIN), stdout, stderr, 0)

    def test_nothing_without_the_variables(self):
        for name, contents, stdout, _ in CASES:
            for env in ({"SWITCH_CHECKER_EXPLAIN": None, "SWITCH_CHECKER_TRACE": None},
                        {"SWITCH_CHECKER_EXPLAIN": "", "SWITCH_CHECKER_TRACE": ""}):
                with self.subTest(name, env=env):
                    self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents},
                                       env=env), stdout, "", 0)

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
                       lines("Input accepted."), "", 0)

    def test_a_pipe_gets_the_location_alone(self):
        # The writer holds the pipe open: the diagnostic must not wait for more.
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


if __name__ == "__main__":
    main()
