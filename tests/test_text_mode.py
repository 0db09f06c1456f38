"""The platform's text-mode reading, program by program. Where it turns CR LF
into LF (Windows), a file or a line with CR LF ends gives exactly what its LF
twin gives, and a 0x1A byte ends the input; elsewhere a carriage return and
0x1A are ordinary bytes: an OTHER token in the listers, a rejected character
in switch_checker, with the explaining note that says so."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import TEXT_MODE, ProgramTest, lines, main  # noqa: E402
from harness import run as run_any  # noqa: E402
from listers import PROMPT  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "samples")
EXPLAIN = {"SWITCH_CHECKER_EXPLAIN": "1"}


def sample(name):
    with open(os.path.join(SAMPLES, name), "rb") as f:
        return f.read()


def crlf(text):
    return text.replace(b"\n", b"\r\n")


def run(*args, **kwargs):
    """harness.run, on every platform whatever the input holds."""
    return run_any(*args, text_mode_aware=True, **kwargs)


class TextMode(ProgramTest):
    def test_ddl_lexer_reads_a_crlf_file(self):
        lf = run("ddl_lexer", files={"test.txt": sample("test.txt")})
        self.assertTrue(lf.stdout.startswith(lines("CREATE", "GLOB_LOC", "TEMPORARY", "TABLE")))
        twin = run("ddl_lexer", files={"test.txt": crlf(sample("test.txt"))})
        expected = lf.stdout if TEXT_MODE else lf.stdout.replace(b"NEWLINE\n",
                                                                 b"OTHER: \r\nNEWLINE\n")
        self.assertRun(twin, expected, "", 0)

    def test_query_lexer_reads_a_crlf_line(self):
        line = b"SELECT id FROM t WHERE id < 10;"
        lf = run("query_lexer", stdin=line + b"\n")
        expected = lf.stdout if TEXT_MODE else lf.stdout.replace(b"NEWLINE\n",
                                                                 b"OTHER: \r\nNEWLINE\n")
        self.assertRun(run("query_lexer", stdin=line + b"\r\n"), expected, "", 0)

    def test_switch_checker_reads_a_crlf_file(self):
        # The file in the repository, with its CR bytes as committed.
        with open(os.path.join(HERE, "inputs", "switch_accepted.crlf"), "rb") as f:
            committed = f.read()
        self.assertEqual(committed, crlf(sample("switch_accepted.txt")),
                         "the checkout changed tests/inputs/switch_accepted.crlf")
        self.assertRun(run("switch_checker", [os.path.join(HERE, "inputs", "switch_accepted.crlf")]),
                       lines("Input accepted." if TEXT_MODE else "Input rejected: syntax error"),
                       "", 0)

    def test_switch_checker_explains_a_crlf_file(self):
        # The rejected sample's error stands on line 6: the source line under
        # the message is read again at the offset that the scanner counted.
        lf = run("switch_checker", ["in.txt"], env=EXPLAIN,
                 files={"in.txt": sample("switch_rejected.txt")})
        self.assertIn(b"    6 |     case 3:\n", lf.stderr)
        twin = run("switch_checker", ["in.txt"], env=EXPLAIN,
                   files={"in.txt": crlf(sample("switch_rejected.txt"))})
        if TEXT_MODE:
            self.assertRun(twin, lf.stdout, lf.stderr, 0)
        else:
            # The diagnostic's first lines and its note; what follows them
            # is the explaining mode's own.
            self.assertRun(twin, lines("Input rejected: syntax error"), lambda err: err.startswith(
                b"in.txt:1:19: syntax error: unexpected '\\r', expecting \"case\" or \"default\"\n"
                b"    1 | switch (command) {?\n"
                b"      |                   ^\n") and b"in.txt:1:19: note: a carriage return, as from"
                b" CRLF line ends, is not whitespace here" in err, 0)

    def test_0x1a_ends_the_input_in_text_mode_only(self):
        rest = [] if TEXT_MODE else ["OTHER: \x1a", "TABLE", "NEWLINE"]
        self.assertRun(run("ddl_lexer", files={"test.txt": b"CREATE\x1aTABLE\n"}),
                       lines("CREATE", *rest), "", 0)
        self.assertRun(run("query_lexer", stdin=b"ROWS\x1aTABLE\n"),
                       lines(PROMPT, "ROWS", *rest), "", 0)


if __name__ == "__main__":
    main()
