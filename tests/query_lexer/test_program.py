"""query_lexer as a program: the prompt, the one line it reads, lines that
do not fit, failed reads and failed writes."""
import os
import select
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import (CLOSED_STDOUT, LOST_STDOUT, ProgramTest, Result,  # noqa: E402
                     closed_stdout_error, command, lines, lost_stdout, main, run,
                     skip_unless_posix, text_lines)
from listers import PROMPT  # noqa: E402

CUT = "query_lexer: warning: line longer than 999 characters; only the first 999 were read\n"
NEWLINE_LEFT = "query_lexer: warning: line of 999 characters; its newline was not read\n"

# (case, standard input or run arguments, token lines after the prompt,
#  stderr, status)
CASES = [
    ("a query",            "SELECT * FROM t1 WHERE a < 10;\n",
     ["SELECT", "STAR", "FROM", "IDENTIFIER: t1", "WHERE", "IDENTIFIER: a",
      "LESSTHAN", "NUMBER: 10", "SEMICOLON", "NEWLINE"], "", 0),
    ("empty line",         "\n",                 ["NEWLINE"], "", 0),
    ("no input",           "",                   [], "", 0),
    ("no final newline",   "SELECT x",           ["SELECT", "IDENTIFIER: x"], "", 0),
    ("only the first line is read", "SELECT a\nFROM b\n",
     ["SELECT", "IDENTIFIER: a", "NEWLINE"], "", 0),
    ("a NUL ends the scan", "a\x00b\n",          ["IDENTIFIER: a"], "", 0),
    ("CR before the newline", "ROWS\r\n",        ["ROWS", "OTHER: \r", "NEWLINE"], "", 0),
    ("bytes from 0x80 up", "\x80x\xff\n",        ["OTHER: \x80", "IDENTIFIER: x",
                                                  "OTHER: \xff", "NEWLINE"], "", 0),
    ("arguments are ignored", {"stdin": "ROWS\n", "args": ["-x", "file.sql"]},
     ["ROWS", "NEWLINE"], "", 0),
    # The buffer takes 999 characters: a newline that does not fit is lost,
    # and so is every character after the 999th. Only lost input warns, and
    # the warning says whether only the newline was lost.
    ("998 letters",        "x" * 998 + "\n",     ["IDENTIFIER: " + "x" * 998, "NEWLINE"], "", 0),
    ("998 letters, a newline and more lines", "x" * 998 + "\nROWS\n",
     ["IDENTIFIER: " + "x" * 998, "NEWLINE"], "", 0),
    ("999 letters, end of input", "x" * 999,     ["IDENTIFIER: " + "x" * 999], "", 0),
    ("999 letters and a newline", "x" * 999 + "\n", ["IDENTIFIER: " + "x" * 999], NEWLINE_LEFT, 0),
    ("999 letters, a newline and more lines", "x" * 999 + "\nROWS\n",
     ["IDENTIFIER: " + "x" * 999], NEWLINE_LEFT, 0),
    ("1000 letters, end of input", "x" * 1000,   ["IDENTIFIER: " + "x" * 999], CUT, 0),
    ("1200 letters",       "x" * 1200 + "\n",    ["IDENTIFIER: " + "x" * 999], CUT, 0),
    ("a word cut at the 999th character", " " + "a " * 496 + "SELECTED\n",
     ["IDENTIFIER: a"] * 496 + ["SELECT"], CUT, 0),
    ("full line holding NULs", "\x00" * 999 + "x\n", [], CUT, 0),
    ("999 NULs and a newline", "\x00" * 999 + "\n", [], NEWLINE_LEFT, 0),
    ("NULs in a line that fits", "\x00" * 998 + "\n", [], "", 0),
]


# The typed lines above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = [given["stdin"] if isinstance(given, dict) else given for _, given, *_ in CASES]

class Program(ProgramTest):
    def test_cases(self):
        for name, given, tokens, stderr, status in CASES:
            with self.subTest(name):
                kwargs = given if isinstance(given, dict) else {"stdin": given}
                self.assertRun(run("query_lexer", **kwargs),
                               lines(PROMPT, *tokens), stderr, status)

    def test_read_error_is_reported(self):
        # Standard input is a directory: reading it fails at once.
        self.assertRun(run("query_lexer", stdin_path="."),
                       lines(PROMPT), "query_lexer: read error: Is a directory\n", 2)

    def test_write_errors_are_reported(self):
        for name, stdin in [("short listing", "ROWS\n"), ("no input", ""),
                            ("long listing", "( " * 499 + "\n")]:
            with self.subTest(name):
                self.assertRun(run("query_lexer", stdin=stdin, stdout_path="/dev/full"),
                               b"", b"query_lexer: write error: No space left on device\n", 2)
            with self.subTest(name + ", standard output closed"):
                self.assertRun(run("query_lexer", stdin=stdin, wrapper=CLOSED_STDOUT),
                               b"", closed_stdout_error("query_lexer"), 2)

    def test_lost_prompt_ends_the_run(self):
        # Standard input is a pipe held open with no line in it: a prompt
        # that cannot be shown must not leave the program waiting for one.
        for name, how, reason in LOST_STDOUT:
            with self.subTest(name), lost_stdout(how) as fd:
                try:
                    result = run("query_lexer", held_fifos={"in": ""}, stdin_path="in",
                                 stdout_fd=fd, timeout=30)
                except subprocess.TimeoutExpired:
                    self.fail("query_lexer waits for a line after its prompt was lost")
                self.assertRun(result, b"", "query_lexer: write error: %s\n" % reason, 2)

    def test_read_error_after_part_of_the_input(self):
        # Standard input is a non-blocking pipe held open: once its bytes are
        # read, the next read fails with EAGAIN. What was read is listed,
        # and the error is reported with status 2 (no warning for a full
        # line: the byte that would choose it could not be read).
        skip_unless_posix("a non-blocking pipe as standard input")
        again = "query_lexer: read error: Resource temporarily unavailable\n"
        for name, given, tokens in [
                ("nothing", b"", []),
                ("part of a line", b"SELECT a", ["SELECT", "IDENTIFIER: a"]),
                ("a full line of 999 characters", b"x" * 999, ["IDENTIFIER: " + "x" * 999])]:
            with self.subTest(name):
                reader, writer = os.pipe()
                try:
                    os.write(writer, given)
                    os.set_blocking(reader, False)
                    proc = subprocess.run(command("query_lexer"), stdin=reader,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                          timeout=60)
                finally:
                    os.close(reader)
                    os.close(writer)
                self.assertRun(Result(proc.stdout, proc.stderr, proc.returncode),
                               lines(PROMPT, *tokens), again, 2)

    def test_full_line_is_listed_before_the_next_byte(self):
        # 999 characters fill the buffer: the listing must show while the
        # writer holds the pipe; the byte after them only picks the warning.
        listing = lines(PROMPT, "IDENTIFIER: " + "x" * 999)
        for name, after, stderr in [("a newline follows", b"\n", NEWLINE_LEFT),
                                    ("more characters follow", b"x\n", CUT),
                                    ("the input ends", b"", "")]:
            with self.subTest(name):
                proc = subprocess.Popen(command("query_lexer"), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    proc.stdin.write(b"x" * 999)
                    proc.stdin.flush()
                    shown = b""
                    while len(shown) < len(listing):
                        ready, _, _ = select.select([proc.stdout], [], [], 10)
                        if not ready:
                            break
                        piece = os.read(proc.stdout.fileno(), 4096)
                        if not piece:
                            break
                        shown += piece
                    stdout, stderr_bytes = proc.communicate(after, timeout=60)
                finally:
                    proc.kill()
                    proc.wait()
                shown, stdout, stderr_bytes = map(text_lines, (shown, stdout, stderr_bytes))
                self.assertEqual(shown, listing)
                self.assertRun(Result(shown + stdout, stderr_bytes, proc.returncode),
                               listing, stderr, 0)

    def test_prompt_comes_before_any_input(self):
        # Standard output is a pipe: the prompt must be readable while the
        # program waits for its line, not only once the line has come.
        proc = subprocess.Popen(command("query_lexer"), stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            # The prompt line may come in more than one write (emscripten's
            # stdio writes the newline apart): read until it is whole.
            prompt = b""
            while not prompt.endswith(b"\n"):
                ready, _, _ = select.select([proc.stdout], [], [], 10)
                piece = os.read(proc.stdout.fileno(), 100) if ready else b""
                if not piece:
                    break
                prompt += piece
            stdout, stderr = proc.communicate(b"ROWS\n", timeout=60)
        finally:
            proc.kill()
            proc.wait()
        self.assertEqual(text_lines(prompt), lines(PROMPT))
        self.assertRun(Result(text_lines(stdout), text_lines(stderr), proc.returncode),
                       lines("ROWS", "NEWLINE"), "", 0)


if __name__ == "__main__":
    main()
