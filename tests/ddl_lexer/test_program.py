"""ddl_lexer as a program: where its input comes from, its failures and its
exit statuses."""
import os
import sys
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import ProgramTest, lines, main, run  # noqa: E402


def make_dir(name):
    return lambda folder: os.mkdir(os.path.join(folder, name))


def fifo_test_txt(contents):
    """test.txt as a named pipe that a writer fills in small pieces, so the
    scanner's reads come back short."""
    def setup(folder):
        path = os.path.join(folder, "test.txt")
        os.mkfifo(path)

        def write():
            with open(path, "wb") as pipe:
                for start in range(0, len(contents), 4096):
                    pipe.write(contents[start:start + 4096])
                    pipe.flush()
        threading.Thread(target=write, daemon=True).start()
    return setup


def unreadable_test_txt(folder):
    path = os.path.join(folder, "test.txt")
    with open(path, "w") as f:
        f.write("CREATE\n")
    os.chmod(path, 0)


LONG_WORD = b"k" * (3 << 20)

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
    ("test.txt is a pipe delivering a token longer than the buffer",
     {"setup": fifo_test_txt(b"CREATE " + LONG_WORD + b" 42\n")},
     b"CREATE\nIDENTIFIER: " + LONG_WORD + b"\nNUMBER: 42\nNEWLINE\n", "", 0),
    ("standard input is not read", {"stdin": "CREATE\n", "files": {"test.txt": "TABLE"}},
     lines("TABLE"), "", 0),
]

FULL_DISK = [
    ("listing to a full device", {"files": {"test.txt": "CREATE TABLE t (a INTEGER);\n" * 2000}}),
    ("short listing to a full device", {"files": {"test.txt": "ROWS"}}),
    ("open failure message to a full device", {}),
]


# The texts of test.txt above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = [kwargs["files"]["test.txt"] for _, kwargs, *_ in CASES + FULL_DISK
         if "test.txt" in kwargs.get("files", {})]

class Program(ProgramTest):
    def test_cases(self):
        for name, kwargs, stdout, stderr, status in CASES:
            with self.subTest(name):
                self.assertRun(run("ddl_lexer", **kwargs), stdout, stderr, status)

    @unittest.skipIf(os.geteuid() == 0, "root reads files whatever their permissions")
    def test_unreadable_test_txt(self):
        self.assertRun(run("ddl_lexer", setup=unreadable_test_txt),
                       "Problem with opening file!", "", 255)

    def test_write_errors_are_reported(self):
        for name, kwargs in FULL_DISK:
            with self.subTest(name):
                self.assertRun(run("ddl_lexer", stdout_path="/dev/full", **kwargs),
                               b"", b"ddl_lexer: write error: No space left on device\n", 2)


if __name__ == "__main__":
    main()
