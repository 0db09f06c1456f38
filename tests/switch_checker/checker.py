"""What the switch_checker tables share: the verdict lines, the
variables that ask for its explanations, a statement of one clause, and a
check that runs one file each of the program's three ways."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import ProgramTest, lines, run  # noqa: E402

ACCEPTED = lines("Input accepted.")
REJECTED = lines("Input rejected: syntax error")
EXHAUSTED = lines("Input rejected: memory exhausted")
EXPLAIN = {"SWITCH_CHECKER_EXPLAIN": "1"}


def clause(statements):
    """A switch statement whose one clause holds `statements`."""
    return "switch (x) { case 1: " + statements + " }"


# switch_checker's three ways through one file: the file scanner reading a
# regular file, the stream scanner reading a FIFO that a writer fills and
# closes, and the explaining parser and scanner reading the regular file.
# (path, run arguments beside the file's name)
PATHS = [
    ("regular file", lambda contents: {"files": {"in.txt": contents}}),
    ("FIFO", lambda contents: {"fifos": {"in.txt": contents}, "timeout": 30}),
    ("explaining", lambda contents: {"files": {"in.txt": contents}, "env": EXPLAIN}),
]


class CheckerTest(ProgramTest):
    def assertEveryPath(self, contents, stdout, status=0, explained=None):
        """Runs switch_checker on a file holding `contents` each of the
        three ways of PATHS, expecting the same standard output and status
        each time, and nothing on standard error but the explaining run's
        diagnostic, checked only when `explained` gives it."""
        for path, arguments in PATHS:
            stderr = b""
            if path == "explaining":
                stderr = (lambda err: True) if explained is None else explained
            self.assertRun(run("switch_checker", ["in.txt"], **arguments(contents)),
                           stdout, stderr, status, path)


# What the explaining run may say about an accepted file: warnings for
# learners (and the note that counts those not shown), never an error.
WARNING_LINE = re.compile(rb"in\.txt(:\d+:\d+: warning|: note): ")


def warnings_only(stderr):
    return all(WARNING_LINE.match(line) for line in stderr.splitlines())
