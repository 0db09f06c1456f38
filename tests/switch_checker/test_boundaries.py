"""switch_checker's diagnostic (SWITCH_CHECKER_EXPLAIN) at the edges of
what it keeps for the source line under the message: the line read from a
regular file, or from a pipe out of the recent bytes it keeps, at most the
room it has for a line, and an error at the very end of the input. Each row
says whether the line and its caret are shown, from a regular file and from
a pipe; the sizes come from the sources (source_constants.py), so the rows
move with them. Only the source line is checked here: the rest of the
diagnostic has its own tests (test_explain.py)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import source_constants  # noqa: E402
from checker import EXPLAIN, REJECTED  # noqa: E402
from harness import ProgramTest, main, run  # noqa: E402

# The bytes read last, kept for the source line of an input that cannot be
# read again, and the room for one source line (switch_checker's sources).
RING = source_constants.array_size("switch_checker", "recent")
ROOM = source_constants.array_size("switch_checker", "line")

HEAD = "switch (x) {\n"
LAST = "case 1: a = 1"   # unfinished: the end of the input comes where ';' should
WRONG = "case 1: a = 1 b"  # the error is at "b", its last byte


def padded(line, length):
    """`line` indented to `length` bytes."""
    return " " * (length - len(line)) + line


# An error at the end of the input, or at the last byte, of a last line
# with no newline, around the room for a line: (case, file, line and column
# of the error, whether the line is shown). From a pipe as from a file.
END_OF_INPUT = [
    ("the end of the input after an unfinished line", HEAD + "    " + LAST,
     2, len(LAST) + 5, True),
    ("the same, the line filling the room but one byte", HEAD + padded(LAST, ROOM - 1),
     2, ROOM, True),
    ("the same, the line filling the room exactly", HEAD + padded(LAST, ROOM),
     2, ROOM + 1, True),
    ("the same, the line one byte longer than the room", HEAD + padded(LAST, ROOM + 1),
     2, ROOM + 2, False),
    ("an error at the last byte", HEAD + "    " + WRONG, 2, len(WRONG) + 4, True),
    ("the same, the line filling the room but one byte", HEAD + padded(WRONG, ROOM - 1),
     2, ROOM - 1, True),
    ("the same, the line filling the room exactly", HEAD + padded(WRONG, ROOM), 2, ROOM, True),
    ("the same, a newline right after the room", HEAD + padded(WRONG, ROOM) + "\n", 2, ROOM, True),
    ("the same, the line one byte longer than the room", HEAD + padded(WRONG, ROOM + 1),
     2, ROOM + 1, False),
    # The end of the input is then on an empty line: nothing to show.
    ("the end of the input after a line and its newline", HEAD + "    " + LAST + "\n",
     3, 1, False),
]


def far_back(line, distance):
    """A file whose error is at the last byte of `line`, the second line,
    with newlines after it so that the input ends `distance` bytes after
    the line's first byte. The diagnostic is written once the input has
    been read to its end, so the line is that far back in the input."""
    newlines = distance - len(line) - 1
    return HEAD + line + "\n" * newlines + "}", 2, len(line)


def around_the_wrap(start, line=WRONG):
    """A file whose error line, with the error at its last byte, begins at
    byte `start` of the input: a token across the place where the ring of
    recent bytes starts over is kept in two pieces."""
    newlines = start - len(HEAD)
    return HEAD + "\n" * newlines + line + "\n}", newlines + 2, len(line)


def after_long_token(length):
    """A file whose error line follows a token of `length` bytes, which
    the ring keeps only the end of when it is longer than the ring."""
    return HEAD + "case 1: a = " + "v" * length + "\n  + 1 b\n}", 3, 7


# From a pipe the line is shown while it is among the last RING bytes read
# when the diagnostic is written; a regular file is read again and shows it
# always. (case, file, line, column, shown from a pipe)
RECENT_BYTES = [
    *(("a line %+d bytes from the ring's reach" % (distance - RING),
       *far_back("    " + WRONG, distance), distance <= RING)
      for distance in range(RING - 2, RING + 3)),
    *(("a long line %+d bytes from the ring's reach" % (distance - RING),
       *far_back(padded(WRONG, 300), distance), distance <= RING)
      for distance in (RING, RING + 1)),
    # Its first token, "case", split 3 + 1 and 1 + 3 across the wrap.
    *(("a line across the ring's wrap, %d byte%s before it" % (before, "s" * (before > 1)),
       *around_the_wrap(RING - before), True) for before in (3, 1)),
    ("a line that begins where the ring starts over", *around_the_wrap(RING), True),
    ("a line whose newline is where the ring starts over",
     *around_the_wrap(RING - len(WRONG)), True),
    ("a line whose newline is just before the ring starts over",
     *around_the_wrap(RING - len(WRONG) - 1), True),
    *(("a line after a token %+d bytes from the ring's size" % (length - RING),
       *after_long_token(length), True)
      for length in (RING - 1, RING, RING + 1, 2 * RING + 3)),
]


def source_block(contents, line, column):
    """The source line of line `line` with the caret under `column`."""
    text = contents.split("\n")[line - 1]
    return ("%5d | %s\n      | %s^\n" % (line, text, " " * (column - 1))).encode()


class Boundaries(ProgramTest):
    def check(self, contents, line, column, shown, how):
        """Runs the file `how` ("file" or "pipe") and checks the verdict and
        that the source line is shown or not."""
        if how == "file":
            result = run("switch_checker", ["in.txt"], files={"in.txt": contents}, env=EXPLAIN)
        else:
            result = run("switch_checker", ["in.txt"], fifos={"in.txt": contents},
                         env=EXPLAIN, timeout=30)
        self.assertEqual((result.stdout, result.status), (REJECTED, 0))
        block = source_block(contents, line, column)
        place = b"in.txt:%d:%d: syntax error:" % (line, column)
        self.assertTrue(result.stderr.startswith(place), result.stderr[:300])
        if shown:
            self.assertIn(block, result.stderr)
        else:
            # Neither the line nor a part of it under the message.
            self.assertNotIn(block, result.stderr)
            self.assertFalse(result.stderr.split(b"\n")[1].startswith(b"%5d | " % line),
                             result.stderr[:300])

    def test_end_of_input(self):
        for name, contents, line, column, shown in END_OF_INPUT:
            for how in ("file", "pipe"):
                with self.subTest(name, how=how, length=len(contents.split("\n")[line - 1])):
                    self.check(contents, line, column, shown, how)

    def test_recent_bytes_of_a_pipe(self):
        for name, contents, line, column, from_pipe in RECENT_BYTES:
            for how, shown in (("file", True), ("pipe", from_pipe)):
                with self.subTest(name, how=how):
                    self.check(contents, line, column, shown, how)


if __name__ == "__main__":
    main()
