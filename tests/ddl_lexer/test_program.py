"""ddl_lexer as a program: where its input comes from, its failures and its
exit statuses."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import ProgramTest, lines, main, run  # noqa: E402


def make_dir(name):
    return lambda folder: os.mkdir(os.path.join(folder, name))


def starts_with(prefix):
    return lambda err: err.startswith(prefix) and err.endswith(b"\n") and err.count(b"\n") == 1


# (case, run arguments, expected stdout, expected stderr, expected status)
CASES = [
    ("missing test.txt", {},
     "Problem with opening file!", "", 255),
    ("test.txt is a directory", {"setup": make_dir("test.txt")},
     "", "input in flex scanner failed\n", 2),
    ("empty test.txt", {"files": {"test.txt": ""}},
     "", "", 0),
    ("arguments are ignored", {"args": ["other.txt", "-x"],
                               "files": {"test.txt": "ROWS\n", "other.txt": "TABLE\n"}},
     lines("ROWS", "NEWLINE"), "", 0),
    ("last line without a newline", {"files": {"test.txt": "a\nCREATE t"}},
     lines("IDENTIFIER: a", "NEWLINE", "CREATE", "IDENTIFIER: t"), "", 0),
    ("only blanks", {"files": {"test.txt": "  \t  "}},
     "", "", 0),
    ("only newlines", {"files": {"test.txt": "\n\n\n"}},
     lines("NEWLINE", "NEWLINE", "NEWLINE"), "", 0),
    ("standard input is not read", {"stdin": "CREATE\n", "files": {"test.txt": "TABLE"}},
     lines("TABLE"), "", 0),
]

FULL_DISK = [
    ("listing to a full device", {"files": {"test.txt": "CREATE TABLE t (a INTEGER);\n" * 2000}}),
    ("short listing to a full device", {"files": {"test.txt": "ROWS"}}),
    ("open failure message to a full device", {}),
]


class Program(ProgramTest):
    def test_cases(self):
        for name, kwargs, stdout, stderr, status in CASES:
            with self.subTest(name):
                self.assertRun(run("ddl_lexer", **kwargs), stdout, stderr, status)

    def test_write_errors_are_reported(self):
        for name, kwargs in FULL_DISK:
            with self.subTest(name):
                self.assertRun(run("ddl_lexer", stdout_path="/dev/full", **kwargs),
                               b"", b"ddl_lexer: write error: No space left on device\n", 2)


if __name__ == "__main__":
    main()
