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
import time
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


# A paste that reaches the terminal a line at a time: some terminals paste
# line by line, and over a slow link the lines trickle in. Lines that come
# less than 20 ms apart are one paste (query_lexer.1), so all of it goes,
# however long it takes: here one line every 10 ms after the query line.
SLOW_PASTE = [b"FROM b\n", b"WHERE c > 1\n", b"AND d < 2\n", b"ORDER BY e\n",
              b"LIMIT 3;\n", b"SELECT f\n", b"FROM g\n", b"WHERE h\n"]
PACE = 0.010
ONE_PASTE = 0.020
# A busy machine may hold the test back longer than ONE_PASTE between two
# lines: such a run proves nothing either way, and is made again.
RUNS = 10


def echo_of(controller, echo, newlines):
    """Reads the terminal's echo of what was written to it into `echo` until
    it holds `newlines` line ends: once a line is echoed, a read of the
    terminal gets it. Returns False if it does not come within seconds."""
    while echo.count(b"\n") < newlines:
        if not select.select([controller], [], [], 10)[0]:
            return False
        echo += os.read(controller, 4096)
    return True


def run_slow_paste():
    """Runs query_lexer at a terminal to which the query line and the first
    line of SLOW_PASTE come at once, and the other lines at PACE. Returns
    the result, what the terminal still holds after it, and the longest
    time from the start of writing one pasted line to the echo of the next
    (which comes no sooner than a read of the terminal can get that line)."""
    controller, terminal = pty.openpty()
    proc = None
    try:
        proc = subprocess.Popen(command("query_lexer"), stdin=terminal,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # The paste begins once the program waits for its line, so that
        # the lines after the first come while it reads what follows.
        prompt = b""
        while not prompt.endswith(b"\n") and select.select([proc.stdout], [], [], 10)[0]:
            prompt += os.read(proc.stdout.fileno(), 1)
        echo = bytearray()
        longest = 0.0
        writing = time.monotonic()
        os.write(controller, b"SELECT a\n" + SLOW_PASTE[0])
        for number, line in enumerate(SLOW_PASTE[1:], 3):
            time.sleep(PACE)
            before, writing = writing, time.monotonic()
            os.write(controller, line)
            came = echo_of(controller, echo, number)
            longest = max(longest, time.monotonic() - before if came else float("inf"))
        stdout, stderr = proc.communicate(timeout=60)
        tty.setraw(terminal, termios.TCSANOW)
        left = b""
        while select.select([terminal], [], [], 0.2)[0]:
            left += os.read(terminal, 4096)
        return Result(prompt + stdout, stderr, proc.returncode), left, longest
    finally:
        if proc is not None and proc.poll() is None:
            proc.kill()
            proc.wait()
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

    def test_a_slow_paste_is_discarded_whole(self):
        skip_unless_posix("a pseudo-terminal as standard input")
        for _ in range(RUNS):
            result, left, longest = run_slow_paste()
            if longest < ONE_PASTE:
                self.assertRun(result, lines(PROMPT, "SELECT", "IDENTIFIER: a", "NEWLINE"),
                               discarded(len(SLOW_PASTE)), 0)
                self.assertEqual(left, b"")
                return
        self.skipTest("the machine was too busy to paste a line every %g ms in %d runs"
                      % (PACE * 1000, RUNS))


if __name__ == "__main__":
    main()
