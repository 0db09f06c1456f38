"""ddl_lexer as a program: where its input comes from, its failures and its
exit statuses."""
import os
import pty
import select
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import source_constants  # noqa: E402
from harness import (BIN_DIR, CLOSED_STDOUT, LOST_STDOUT, ONE_READ_PER_REFILL,  # noqa: E402
                     ProgramTest, closed_stdout_error, command, lines, lost_stdout, main,
                     make_dir, on_windows, run, run_measured, skip_unless_posix)


def unreadable_test_txt(folder):
    path = os.path.join(folder, "test.txt")
    with open(path, "w") as f:
        f.write("CREATE\n")
    os.chmod(path, 0)


LONG_WORD = b"k" * (3 << 20)
# A token of 64 MiB from a pipe takes about a second when every refill of
# the scanner's buffer doubles what it holds; handed the pipe's 64 KiB at a
# time, it is scanned again at each refill and takes well over the timeout.
HUGE_WORD = b"h" * (64 << 20)

ARGUMENTS_IGNORED = "arguments are ignored: ddl_lexer reads test.txt in the current folder\n"

# (case, run arguments, expected stdout, expected stderr, expected status)
CASES = [
    ("missing test.txt", {},
     "Problem with opening file!", "", 255),
    # Windows opens no directory as a file; POSIX opens it, and its read fails.
    ("test.txt is a directory", {"setup": make_dir("test.txt")},
     *on_windows(("Problem with opening file!", "", 255),
                 ("", "input in flex scanner failed\n", 2))),
    ("empty test.txt", {"files": {"test.txt": ""}},
     "", "", 0),
    ("arguments are ignored, and standard error says so",
     {"args": ["other.txt", "-x"], "files": {"test.txt": "ROWS\n", "other.txt": "TABLE\n"}},
     lines("ROWS", "NEWLINE"), ARGUMENTS_IGNORED, 0),
    ("an empty argument is an argument", {"args": [""], "files": {"test.txt": "ROWS"}},
     lines("ROWS"), ARGUMENTS_IGNORED, 0),
    ("arguments and no test.txt", {"args": ["schema.sql"], "files": {"schema.sql": "ROWS\n"}},
     "Problem with opening file!", ARGUMENTS_IGNORED, 255),
    ("last line without a newline", {"files": {"test.txt": "a\nCREATE t"}},
     lines("IDENTIFIER: a", "NEWLINE", "CREATE", "IDENTIFIER: t"), "", 0),
    ("only blanks", {"files": {"test.txt": "  \t  "}},
     "", "", 0),
    ("only newlines", {"files": {"test.txt": "\n\n\n"}},
     lines("NEWLINE", "NEWLINE", "NEWLINE"), "", 0),
    # A writer fills the pipe in pieces of 4096 bytes, so the scanner's
    # reads come back short.
    ("test.txt is a pipe delivering a token longer than the buffer",
     {"fifos": {"test.txt": b"CREATE " + LONG_WORD + b" 42\n"}, "fifo_piece": 4096},
     b"CREATE\nIDENTIFIER: " + LONG_WORD + b"\nNUMBER: 42\nNEWLINE\n", "", 0),
    ("test.txt is a pipe delivering a token of 64 MiB",
     {"fifos": {"test.txt": HUGE_WORD + b";"}, "timeout": 30, "posix_only": ONE_READ_PER_REFILL},
     b"IDENTIFIER: " + HUGE_WORD + b"\nSEMICOLON\n", "", 0),
    ("standard input is not read", {"stdin": "CREATE\n", "files": {"test.txt": "TABLE"}},
     lines("TABLE"), "", 0),
]

FULL_DISK = [
    ("listing to a full device", {"files": {"test.txt": "CREATE TABLE t (a INTEGER);\n" * 2000}}),
    ("short listing to a full device", {"files": {"test.txt": "ROWS"}}),
    ("open failure message to a full device", {}),
]

# ddl_lexer built to take tokens of at most 64 KiB: a longer one ends the
# scan with the scanner's overflow error, after the lines before it.
SHORT_TOKENS = os.environ.get("DDL_LEXER_64K_TOKENS") or os.path.join(
    BIN_DIR, "..", "ddl_lexer", "ddl_lexer_64k_tokens")
OVERFLOW = "fatal error - scanner input buffer overflow\n"
# (case, test.txt, expected stdout, expected stderr, expected status)
TOKEN_LIMIT = [
    ("a token of 60,000 bytes", "CREATE " + "x" * 60000 + ";",
     lines("CREATE", "IDENTIFIER: " + "x" * 60000, "SEMICOLON"), "", 0),
    ("a token of 70,000 bytes", "CREATE " + "x" * 70000 + ";", lines("CREATE"), OVERFLOW, 2),
    # Blanks are not a token: a run of any length is scanned in pieces.
    ("blanks of 70,000 bytes", "CREATE" + " \t" * 35000 + ";", lines("CREATE", "SEMICOLON"), "", 0),
]

# (case, run arguments): standard output closed. An empty test.txt writes
# nothing, so only the close at exit can tell.
CLOSED = [
    ("listing", {"files": {"test.txt": "CREATE TABLE t;\n"}}),
    ("empty test.txt", {"files": {"test.txt": ""}}),
    ("open failure message", {}),
]


# The listing gathers in a buffer of the program's own (common/token_output.h).
BUFFER = source_constants.array_size("common/token_output.h", "token_buffer")


def words_reaching(total, after):
    """Identifiers whose token lines ("IDENTIFIER: w...w\\n", 13 bytes and the
    word) take exactly `total` bytes, then the words of `after`."""
    count, rest = divmod(total, 100)
    if rest and rest < 14:
        count, rest = count - 1, rest + 100
    words = ["w" * 87] * count + (["v" * (rest - 13)] if rest else [])
    return words + after


# (case, words of test.txt, one per line, each listed as one IDENTIFIER line)
OUTPUT_BUFFER = [
    ("exactly full, then a line", words_reaching(BUFFER, ["next"])),
    ("one byte short, then a line", words_reaching(BUFFER - 1, ["next", "last"])),
    ("a line across the end", words_reaching(BUFFER - 6, ["s" * 100, "next"])),
    ("full twice over", words_reaching(2 * BUFFER, ["next"])),
    ("a line longer than the buffer", words_reaching(1000, ["h" * (BUFFER + 4464), "next"])),
]


def listing_of(total):
    """test.txt and its listing of exactly `total` bytes (at least 21): "("
    lines (LB, 3 bytes) and newlines (NEWLINE, 8 bytes)."""
    assert total >= 21, "%d bytes are not made of 3s and 8s" % total
    brackets = total * 3 % 8  # 3 * brackets is total modulo 8
    newlines = (total - 3 * brackets) // 8
    return b"(" * brackets + b"\n" * newlines, lines(*["LB"] * brackets + ["NEWLINE"] * newlines)


# The line that meets the end of the buffer, of each way a line is written
# (a name with its lexeme, a byte, a NUL byte, a fixed name): (kind, its
# text in test.txt, its line).
BOUNDARY_LINES = [
    ("identifier", b"x", b"IDENTIFIER: x\n"),
    ("byte", b".", b"OTHER: .\n"),
    ("NUL byte", b"\0", b"OTHER: \n"),
    ("keyword", b"CREATE", b"CREATE\n"),
]
# Where that line ends: a few bytes either side of the buffer's end, the
# first time and the second time it fills. A line one byte too long written
# into the buffer would run on past it.
BOUNDARY_ENDS = [(fill, offset) for fill in (1, 2) for offset in (-2, -1, 0, 1, 2)]
# Lines after it, long enough that a listing run past the buffer's end
# runs through everything after it.
TAIL = 8 * BUFFER // len(b"CREATE\n") + 1


def across_the_buffer_end(text, line, fill, offset):
    """test.txt whose listing puts `line` (of `text`) so that it ends
    `offset` bytes after the end of the buffer the `fill`-th time it fills,
    with a tail after it; and that listing."""
    # Exactly full: the buffer is written whole when the next line comes.
    before = [listing_of(BUFFER) for _ in range(fill - 1)]
    more = listing_of(BUFFER + offset - len(line))
    return (b"".join(t for t, _ in before + [more]) + text + b" CREATE" * TAIL,
            b"".join(l for _, l in before + [more]) + line + b"CREATE\n" * TAIL)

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

    def test_lost_output_ends_the_scan(self):
        # test.txt never ends: only the first failed write can end the run.
        def endless(folder):
            os.symlink("/dev/zero", os.path.join(folder, "test.txt"))
        for name, how, reason in LOST_STDOUT:
            with self.subTest(name), lost_stdout(how) as fd:
                try:
                    result = run("ddl_lexer", setup=endless, stdout_fd=fd, timeout=30)
                except subprocess.TimeoutExpired:
                    self.fail("ddl_lexer scans on after its output is lost")
                self.assertRun(result, b"", "ddl_lexer: write error: %s\n" % reason, 2)

    def test_listing_across_the_output_buffer(self):
        for name, words in OUTPUT_BUFFER:
            with self.subTest(name):
                self.assertRun(run("ddl_lexer", files={"test.txt": " ".join(words)}),
                               lines(*["IDENTIFIER: " + word for word in words]), "", 0)

    def test_lines_that_meet_the_buffer_end(self):
        for kind, text, line in BOUNDARY_LINES:
            for fill, offset in BOUNDARY_ENDS:
                with self.subTest(kind=kind, fill=fill, offset=offset):
                    contents, listing = across_the_buffer_end(text, line, fill, offset)
                    self.assertRun(run("ddl_lexer", files={"test.txt": contents}), listing, "", 0)

    def test_blanks_take_constant_memory(self):
        # 144 MiB of blanks between two tokens: they print nothing, and are
        # scanned in pieces within the scanner's first buffer.
        folder = self.enterContext(tempfile.TemporaryDirectory())
        with open(os.path.join(folder, "test.txt"), "wb") as f:
            f.write(b"CREATE")
            for _ in range(72):
                f.write(b" \t" * (1 << 20))
            f.write(b";")
        result, peak_kib, _ = run_measured("ddl_lexer", cwd=folder)
        self.assertRun(result, lines("CREATE", "SEMICOLON"), "", 0)
        self.assertLess(peak_kib, 64 << 10)

    def test_longest_token_is_a_build_setting(self):
        for name, contents, stdout, stderr, status in TOKEN_LIMIT:
            with self.subTest(name):
                self.assertRun(run(SHORT_TOKENS, files={"test.txt": contents}),
                               stdout, stderr, status)

    def test_closed_stdout_is_reported(self):
        for name, kwargs in CLOSED:
            with self.subTest(name):
                self.assertRun(run("ddl_lexer", wrapper=CLOSED_STDOUT, **kwargs),
                               b"", closed_stdout_error("ddl_lexer"), 2)

    def test_terminal_shows_each_line_as_it_comes(self):
        # Standard output is a terminal and test.txt a pipe held open after
        # one line: its tokens must show before the input ends. (The newline
        # is listed once the scanner sees what follows it: here, the end.)
        skip_unless_posix("a pseudo-terminal as standard output")
        folder = self.enterContext(tempfile.TemporaryDirectory())
        path = os.path.join(folder, "test.txt")
        os.mkfifo(path)
        writer = os.open(path, os.O_RDWR)
        os.write(writer, b"CREATE t\n")
        terminal, screen = pty.openpty()
        proc = subprocess.Popen(command("ddl_lexer"), cwd=folder, stdout=screen,
                                stderr=subprocess.PIPE)
        os.close(screen)
        try:
            shown = b""
            while not shown.endswith(b"IDENTIFIER: t\r\n"):
                ready, _, _ = select.select([terminal], [], [], 10)
                if not ready:
                    break
                shown += os.read(terminal, 1000)
            self.assertEqual(shown, b"CREATE\r\nIDENTIFIER: t\r\n")
            os.close(writer)
            writer = None
            self.assertEqual(proc.wait(timeout=10), 0)
            self.assertEqual(os.read(terminal, 1000), b"NEWLINE\r\n")
        finally:
            if writer is not None:
                os.close(writer)
            proc.kill()
            proc.wait()
            proc.stderr.close()
            os.close(terminal)


if __name__ == "__main__":
    main()
