"""switch_checker as a program: its command line, its input file, where the
verdict goes, its exit statuses, and that the verdict falls as soon as the
closing brace has been read."""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import (CLOSED_STDOUT, ONE_READ_PER_REFILL, ProgramTest,  # noqa: E402
                     closed_stdout_error, main, make_dir, on_windows, program,
                     raw, run, run_measured, skip_unless_posix)
from checker import ACCEPTED, REJECTED, clause  # noqa: E402
GOOD = "switch (x) { case 1: y = 2; break; default: z = 3; }\n"
# Tokens of several megabytes, far beyond the scanner's first buffer.
LONG_NAME = "v" * (4 << 20)
LONG_BLANKS = " \t\n" * (2 << 20)
BAD = "switch (x) { case 1: }\n"


def one_line_starting(prefix):
    return lambda err: err.startswith(prefix) and err.endswith(b"\n") and err.count(b"\n") == 1


# (case, run arguments, expected stdout, expected stderr, expected status)
CASES = [
    ("accepted file", {"args": ["in.txt"], "files": {"in.txt": GOOD}},
     ACCEPTED, "", 0),
    ("rejected file", {"args": ["in.txt"], "files": {"in.txt": BAD}},
     REJECTED, "", 0),
    ("file name with a blank", {"args": ["my input"], "files": {"my input": GOOD}},
     ACCEPTED, "", 0),
    ("no argument", {"argv0": "switch_checker"},
     "", "Usage: switch_checker <inputfile>\n", 1),
    ("program name as invoked", {"argv0": "./tools/sc"},
     "", "Usage: ./tools/sc <inputfile>\n", 1),
    ("two arguments, the first a good file",
     {"argv0": "switch_checker", "args": ["in.txt", "in.txt"], "files": {"in.txt": GOOD}},
     "", "Usage: switch_checker <inputfile>\n", 1),
    # perror writes no name and no colon for an empty name: only the reason.
    ("empty argument", {"args": [""]},
     "", lambda err: err.count(b"\n") == 1 and not err.startswith(b":"), 1),
    ("missing file", {"args": ["missing.txt"]},
     "", one_line_starting(b"missing.txt: "), 1),
    ("missing folder on the path", {"args": ["nowhere/in.txt"]},
     "", one_line_starting(b"nowhere/in.txt: "), 1),
    # Windows opens no directory as a file; POSIX opens it, and its read fails.
    ("directory: opens, then cannot be read", {"args": ["dir"], "setup": make_dir("dir")},
     *on_windows(("", "dir: Permission denied\n", 1),
                 ("", "input in flex scanner failed\n", 2))),
    ("a 4 MB identifier and 6 MB of whitespace",
     {"args": ["in.txt"], "files": {"in.txt": "switch (" + LONG_NAME + ")" + LONG_BLANKS
                                    + "{ case 1: " + LONG_NAME + " = 7; break; }"}},
     ACCEPTED, "", 0),
    ("a 4 MB number where a name must stand",
     {"args": ["in.txt"], "files": {"in.txt": "switch (" + "9" * (4 << 20) + ") { default: break; }"}},
     REJECTED, "", 0),
    ("standard input is not read", {"args": ["in.txt"], "stdin": GOOD, "files": {"in.txt": ""}},
     REJECTED, "", 0),
    # Linear time from a pipe: see the 64 MiB token of ddl_lexer's tests.
    ("a pipe delivering a 64 MiB identifier",
     {"args": ["pipe"], "timeout": 30,
      "fifos": {"pipe": "switch (x) { case 1: " + "w" * (64 << 20) + " = 1; }"},
      "posix_only": ONE_READ_PER_REFILL},
     ACCEPTED, "", 0),
]

FULL_DISK = [
    ("accepted file", GOOD),
    ("rejected file", BAD),
    ("exhausted stack", "switch (x) { case 1: " + "a = " * 5000 + "1; }"),
]

# (case, file): standard output closed, so the verdict cannot be written.
CLOSED = [
    ("accepted file", GOOD),
    ("rejected file", BAD),
]

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples")

# (sample file, verdict): the files that the demo runs keep their verdicts.
SAMPLE_VERDICTS = [
    ("switch_accepted.txt", ACCEPTED),
    ("switch_rejected.txt", REJECTED),
]

# (case, what a writer puts into a pipe and then holds open, verdict)
PIPED = [
    ("accepted, nothing after the brace", "switch (x) { default: break; }", ACCEPTED),
    ("accepted, lines after the brace", GOOD + "case 2:\n", ACCEPTED),
    ("rejected at a closing brace", "switch (x) { }", REJECTED),
    ("rejected at '(' as the last byte written", "switch (x) { (", REJECTED),
    ("a 40,000-character identifier, then ; }",
     "switch (x) { case 1: " + "v" * 40000 + "; }", ACCEPTED),
    # A NUL ends the input: the byte after it is never needed.
    ("rejected at a NUL as the last byte written", "switch (a) { case 1: x = 1 \x00", REJECTED),
    ("a NUL right after an identifier", "switch (a) { case 1: x = y\x00", REJECTED),
]


def brace_at(offset, body):
    """A switch statement whose closing brace stands at byte `offset`, with
    bytes after it that would be rejected if they were ever scanned."""
    head = "switch (x) { case 1: "
    filler = "a = 1;\n" * ((offset - len(head) - len(body)) // 7)
    padding = " " * (offset - len(head) - len(filler) - len(body))
    text = head + filler + padding + body + "}" + "\x80 ) case ;\n"
    assert text.index("}") == offset
    return text


# The scanner reads the file in blocks; the brace that ends the parse may
# fall at the end of a block, just before or just after it.
READ_BOUNDARY = [(offset, body, verdict)
                 for offset in range(16370, 16400)
                 for body, verdict in (("break; ", ACCEPTED), ("a = ", REJECTED))]


# The file contents above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = ([contents for _, kwargs, *_ in CASES for contents in kwargs.get("files", {}).values()]
         + [contents for _, contents in FULL_DISK]
         + [text for _, text, _ in PIPED]
         + [brace_at(offset, body) for offset, body, _ in READ_BOUNDARY])

class Program(ProgramTest):
    def test_verdict_at_a_read_boundary(self):
        for offset, body, stdout in READ_BOUNDARY:
            with self.subTest(offset=offset, body=body):
                self.assertRun(run("switch_checker", ["in.txt"],
                                   files={"in.txt": brace_at(offset, body)}),
                               stdout, "", 0)

    def test_grown_buffer_waits_for_a_pausing_writer(self):
        # A 64 MiB name from a writer that pauses 1 ms after each MiB. Once
        # the buffer has grown, a refill waits for the writer a bounded time
        # (4 ms for each MiB asked), so the buffer doubles at each refill and
        # the name is scanned again only a few times: about a second of CPU.
        # Handed what is there at each pause, the name would be scanned again
        # at each MiB: over ten seconds.
        skip_unless_posix(ONE_READ_PER_REFILL)
        folder = self.enterContext(tempfile.TemporaryDirectory())
        pipe = os.path.join(folder, "pipe")
        os.mkfifo(pipe)
        text = raw(clause("w" * (64 << 20) + " = 1;"))

        def write_pausing():
            with open(pipe, "wb", buffering=0) as sink:
                for start in range(0, len(text), 1 << 20):
                    sink.write(text[start:start + (1 << 20)])
                    time.sleep(0.001)
        threading.Thread(target=write_pausing, daemon=True).start()
        result, _, user_seconds = run_measured("switch_checker", [pipe], timeout=600)
        self.assertRun(result, ACCEPTED, "", 0)
        self.assertLess(user_seconds, 6.0)

    def test_verdict_after_a_long_name_from_a_held_pipe(self):
        # A 32 MiB name and the end of the statement, then the writer holds
        # the pipe open: the last refill waits for more only a bounded time
        # (about 130 ms here), and then the verdict falls.
        folder = self.enterContext(tempfile.TemporaryDirectory())
        pipe = os.path.join(folder, "pipe")
        os.mkfifo(pipe)
        writer = os.open(pipe, os.O_RDWR)
        text = raw(clause("w" * (32 << 20) + " = 1;"))

        def write_and_hold():
            try:
                view = memoryview(text)
                while view:
                    view = view[os.write(writer, view):]
            except OSError:
                pass
        thread = threading.Thread(target=write_and_hold, daemon=True)
        thread.start()
        try:
            result = run("switch_checker", [pipe], timeout=10, posix_only=ONE_READ_PER_REFILL)
        except subprocess.TimeoutExpired:
            self.fail("the verdict waits for a writer that holds its pipe open")
        finally:
            os.close(writer)
        self.assertRun(result, ACCEPTED, "", 0)

    def test_whitespace_takes_constant_memory(self):
        # 144 MiB of whitespace before a statement: no token, so scanned in
        # pieces within the scanner's first buffer, from a file and from a
        # pipe. Held whole, it would take 144 MiB and more.
        folder = self.enterContext(tempfile.TemporaryDirectory())
        path = os.path.join(folder, "in.txt")
        with open(path, "wb") as f:
            for _ in range(48):
                f.write(b" \t\n" * (1 << 20))
            f.write(raw(GOOD))
        pipe = os.path.join(folder, "pipe")
        os.mkfifo(pipe)

        def write_pipe():
            with open(path, "rb") as source, open(pipe, "wb") as sink:
                shutil.copyfileobj(source, sink, 1 << 20)
        for name, argument in [("file", path), ("pipe", pipe)]:
            with self.subTest(name):
                if argument == pipe:
                    threading.Thread(target=write_pipe, daemon=True).start()
                result, peak_kib, _ = run_measured("switch_checker", [argument])
                self.assertRun(result, ACCEPTED, "", 0)
                self.assertLess(peak_kib, 64 << 10)

    def test_cases(self):
        for name, kwargs, stdout, stderr, status in CASES:
            with self.subTest(name):
                self.assertRun(run("switch_checker", **kwargs), stdout, stderr, status)

    @unittest.skipIf(os.geteuid() == 0, "root reads files whatever their permissions")
    def test_unreadable_file(self):
        def unreadable(folder):
            path = os.path.join(folder, "in.txt")
            with open(path, "w") as f:
                f.write(GOOD)
            os.chmod(path, 0)
        self.assertRun(run("switch_checker", ["in.txt"], setup=unreadable),
                       "", one_line_starting(b"in.txt: "), 1)

    def test_write_errors_are_reported(self):
        for name, contents in FULL_DISK:
            with self.subTest(name):
                self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents},
                                   stdout_path="/dev/full"),
                               b"", b"switch_checker: write error: No space left on device\n", 2)

    def test_closed_stdout_is_reported(self):
        for name, contents in CLOSED:
            with self.subTest(name):
                self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents},
                                   wrapper=CLOSED_STDOUT),
                               b"", closed_stdout_error("switch_checker"), 2)

    def test_samples(self):
        for name, stdout in SAMPLE_VERDICTS:
            with self.subTest(name):
                self.assertRun(run("switch_checker", [os.path.join(SAMPLES, name)]),
                               stdout, "", 0)

    def test_verdict_does_not_wait_for_more_input(self):
        # The writer keeps its end open, so the pipe never reaches its end:
        # the program must decide from what it has and exit on its own.
        for name, text, stdout in PIPED:
            with self.subTest(name):
                try:
                    result = run("switch_checker", ["pipe"], held_fifos={"pipe": text}, timeout=10)
                except subprocess.TimeoutExpired:
                    self.fail("%s still waits for input after its verdict"
                              % program("switch_checker"))
                self.assertRun(result, stdout, "", 0)


if __name__ == "__main__":
    main()
