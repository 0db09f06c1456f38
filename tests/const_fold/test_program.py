"""const_fold as a program: the whole run, and a failed write."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import (CLOSED_STDOUT, LOST_STDOUT, ProgramTest, lines, lost_stdout, main,  # noqa: E402
                     run)

RUN_OUTPUT = lines(
    "Before Constant Folding:",
    "+ 2 3 t1",
    "* t1 4 t2",
    "+ t2 5 t3",
    "- 10 3 t4",
    "* t3 t4 result",
    "",
    "After Constant Folding:",
    "=   5",
    "* t1 4 t2",
    "+ t2 5 t3",
    "=   7",
    "* t3 t4 result",
)


class Program(ProgramTest):
    def test_run(self):
        # Arguments and standard input change nothing.
        for name, kwargs in [("plain run", {}),
                             ("arguments and input", {"args": ["x"], "stdin": "1 + 2\n"})]:
            with self.subTest(name):
                self.assertRun(run("const_fold", **kwargs), RUN_OUTPUT, "", 0)

    def test_write_errors_are_reported(self):
        for name, kwargs, reason in [
                ("full device", {"stdout_path": "/dev/full"}, "No space left on device"),
                ("closed standard output", {"wrapper": CLOSED_STDOUT}, "Bad file descriptor")]:
            with self.subTest(name):
                self.assertRun(run("const_fold", **kwargs),
                               b"", "const_fold: write error: %s\n" % reason, 2)
        for name, how, reason in LOST_STDOUT:
            with self.subTest(name), lost_stdout(how) as fd:
                self.assertRun(run("const_fold", stdout_fd=fd),
                               b"", "const_fold: write error: %s\n" % reason, 2)


if __name__ == "__main__":
    main()
