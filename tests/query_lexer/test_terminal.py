"""query_lexer reading a terminal (a pseudo-terminal here): it reads its one
line, and what was typed or pasted after that line is discarded, not left
for the shell to run once the program ends; standard error says how many
lines went. Each row is what waits on the terminal when the program
starts, the token lines after the prompt, and standard error."""
import os
import pty
import select
import subprocess
import sys
import termios
import tty

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import ProgramTest, Result, command, lines, main, skip_unless_posix  # noqa: E402
from listers import PROMPT  # noqa: E402



def discarded(count):
    return ("query_lexer: warning: discarded %d more line%s typed or pasted after the query;"
            " a query is one line\n" % (count, "" if count == 1 else "s"))


CUT = "query_lexer: warning: line longer than 999 characters; only the first 999 were read\n"

CASES = [
    ("one line",                 b"SELECT a\n",
     ["SELECT", "IDENTIFIER: a", "NEWLINE"], ""),
    ("a pasted query of three lines", b"SELECT a\nFROM b\nWHERE c > 1\n",
     ["SELECT", "IDENTIFIER: a", "NEWLINE"], discarded(2)),
    ("a line typed ahead",       b"ROWS\n> out.txt\n",
     ["ROWS", "NEWLINE"], discarded(1)),
    ("an unfinished line typed ahead", b"ROWS\nFROM",
     ["ROWS", "NEWLINE"], ""),
    # The rest of a cut line is not a line of its own.
    ("a cut line, then one more", b"x" * 1200 + b"\nROWS\n",
     ["IDENTIFIER: " + "x" * 999], CUT + discarded(1)),
    ("a line cut a little, then one more", b"x" * 1010 + b"\nROWS\n",
     ["IDENTIFIER: " + "x" * 999], CUT + discarded(1)),
]


def run_at_terminal(typed):
    """Runs query_lexer with a pseudo-terminal as standard input, `typed`
    waiting there; returns the result and what the terminal still holds
    after it (read in raw mode, so that an unfinished line shows too)."""
    controller, terminal = pty.openpty()
    try:
        os.write(controller, typed)
        proc = subprocess.Popen(command("query_lexer"), stdin=terminal,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        stdout, stderr = proc.communicate(timeout=60)
        # Raw mode, set now: TCSAFLUSH would drop what waits.
        tty.setraw(terminal, termios.TCSANOW)
        left = b""
        while select.select([terminal], [], [], 0.2)[0]:
            left += os.read(terminal, 4096)
        return Result(stdout, stderr, proc.returncode), left
    finally:
        os.close(controller)
        os.close(terminal)


class Terminal(ProgramTest):
    def test_what_follows_the_line_is_discarded(self):
        skip_unless_posix("a pseudo-terminal as standard input")
        for name, typed, tokens, stderr in CASES:
            with self.subTest(name):
                result, left = run_at_terminal(typed)
                self.assertRun(result, lines(PROMPT, *tokens), stderr, 0)
                self.assertEqual(left, b"")


if __name__ == "__main__":
    main()
