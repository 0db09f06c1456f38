"""const_fold with CONST_FOLD_TABLE: the table read from a file instead of
the built-in one; the tables it accepts, and each bad table with its
messages (nothing on standard output, status 2)."""
import os
import random
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import source_constants  # noqa: E402
from harness import PLATFORM, ProgramTest, lines, main, make_dir, on_windows, run  # noqa: E402

from test_program import RUN_OUTPUT  # noqa: E402

# The room is the built-in table's size: five records.
ROOM = 5
# The bad lines reported before the note that more follow.
MESSAGES = source_constants.constant("const_fold/table_file.cpp", "TABLE_MESSAGES")


def table_run(contents, env=None):
    return run("const_fold", files={"t.txt": contents},
               env={"CONST_FOLD_TABLE": "t.txt", **(env or {})}, text_mode_aware=True)


def tables(before, after):
    return lines("Before Constant Folding:", *before, "", "After Constant Folding:", *after)


FOLDABLE = ["+ %d 1 t%d" % (i, i) for i in range(ROOM)]
FOLDED = ["=   %d" % (i + 1) for i in range(ROOM)]

# Tables that read: (case, file contents, the records as printed before
# and after the pass).
GOOD_TABLES = [
    ("one record", "+ 2 3 t1\n", ["+ 2 3 t1"], ["=   5"]),
    ("the built-in table written out", "".join(l + "\n" for l in (
        "+ 2 3 t1", "* t1 4 t2", "+ t2 5 t3", "- 10 3 t4", "* t3 t4 result")),
     None, None),
    ("no newline at the end", "+ 2 3 t1", ["+ 2 3 t1"], ["=   5"]),
    ("blanks around and between the fields", " \t+  2\t\t3 \tt1 \t\n",
     ["+ 2 3 t1"], ["=   5"]),
    ("empty lines and lines of blanks skipped", "\n \n\t\n+ 2 3 t1\n\n  \n- 9 2 t2\n \t",
     ["+ 2 3 t1", "- 9 2 t2"], ["=   5", "=   7"]),
    ("CR LF line ends", "+ 2 3 t1\r\n- 9 2 t2\r\n", ["+ 2 3 t1", "- 9 2 t2"], ["=   5", "=   7"]),
    ("a CR at the very end", "+ 2 3 t1\r", ["+ 2 3 t1"], ["=   5"]),
    ("every field at its full width", "abc 123456789 -12345678 resultxyz\n",
     ["abc 123456789 -12345678 resultxyz"], ["abc 123456789 -12345678 resultxyz"]),
    ("a full-width sum", "+ 999999998 1 abcdefghi\n", ["+ 999999998 1 abcdefghi"],
     ["=   999999999"]),
    ("bytes from 0x80 up are characters", "+ 2 3 r\xe9sultat\n",
     ["+ 2 3 r\xe9sultat"], ["=   5"]),
    ("as many records as the room", "".join(r + "\n" for r in FOLDABLE), FOLDABLE, FOLDED),
    ("no record: the headings alone", "", [], []),
    ("blank lines alone", "\n\n \n", [], []),
]

# Every fault, each alone: (case, file contents, the one message after
# "t.txt:").
FIELDS = "a record has 4: the operator, operand1, operand2 and result"
CONTROL = (" cannot stand in a table: a field holds characters that print, and spaces or tabs"
           " separate the fields")
BAD_TABLES = [
    ("three fields", "+ 2 3\n", "1:6: error: 3 fields; " + FIELDS),
    ("one field, after blanks", "  +   \n", "1:4: error: 1 field; " + FIELDS),
    ("three fields at the end of the file", "+ 2 3", "1:6: error: 3 fields; " + FIELDS),
    ("three fields, CR LF", "+ 2 3\r\n", "1:6: error: 3 fields; " + FIELDS),
    ("five fields", "+ 2 3 t1 x\n", "1:10: error: more than 4 fields; " + FIELDS),
    ("five fields, the fifth after blanks", "+ 2 3 t1 \t x\n",
     "1:12: error: more than 4 fields; " + FIELDS),
    ("an operator of 4", "++++ 2 3 t1\n",
     "1:1: error: the operator is 4 characters long; it holds at most 3"),
    ("operand1 of 10", "+ 1234567890 3 t1\n",
     "1:3: error: operand1 is 10 characters long; it holds at most 9"),
    ("operand2 of 10", "+ 2 1234567890 t1\n",
     "1:5: error: operand2 is 10 characters long; it holds at most 9"),
    ("result of 10, at the end of the file", "+ 2 3 abcdefghij",
     "1:7: error: result is 10 characters long; it holds at most 9"),
    ("a field of a megabyte", "+ 2 3 " + "x" * (1 << 20) + "\n",
     "1:7: error: result is 1048576 characters long; it holds at most 9"),
    ("a NUL byte", "+ 2\x00 3 t1\n", '1:4: error: the control byte "\\0"' + CONTROL),
    ("a NUL byte alone", "\x00\n", '1:1: error: the control byte "\\0"' + CONTROL),
    ("a CR not before a line feed", "+ 2 3\rt1\n", '1:6: error: the control byte "\\r"' + CONTROL),
    ("a form feed", "\x0c+ 2 3 t1\n", '1:1: error: the control byte "\\f"' + CONTROL),
    ("an escape byte", "+ 2 3 t\x1b1\n", '1:8: error: the control byte "\\x1B"' + CONTROL),
    ("a DEL byte", "+ 2 3 t1\x7f\n", '1:9: error: the control byte "\\x7F"' + CONTROL),
    ("a control byte in a field already too long", "+ 1234567890\x01 3 t1\n",
     '1:13: error: the control byte "\\x01"' + CONTROL),
    ("one record too many", "".join(r + "\n" for r in FOLDABLE) + "\n  + 9 9 t9\n",
     "%d:3: error: record %d does not fit: the table has room for %d records"
     % (ROOM + 2, ROOM + 1, ROOM)),
    ("three records too many: said once, at the first",
     "".join(r + "\n" for r in FOLDABLE + ["+ 1 1 x", "+ 1 1 y", "+ 1 1 z"]),
     "%d:1: error: record %d does not fit: the table has room for %d records"
     % (ROOM + 1, ROOM + 1, ROOM)),
    # The count goes on through bad lines: the fifth line is record 5.
    ("the first record beyond the room after a bad line",
     "".join(r + "\n" for r in FOLDABLE[:3]) + "+ 1\n+ 1 1 a\n+ 1 1 b\n",
     "4:4: error: 2 fields; " + FIELDS + "\nt.txt:6:1: error: record 6 does not fit: the table"
     " has room for 5 records"),
]

# The table files above seed the fuzz target of the table reader.
SEEDS = [contents for _, contents, *_ in GOOD_TABLES + BAD_TABLES]

BAD_LINE = "+ 2\n"


def bad_line_message(line):
    return "t.txt:%d:4: error: 2 fields; %s\n" % (line, FIELDS)


class TableFile(ProgramTest):
    def test_good_tables(self):
        for name, contents, before, after in GOOD_TABLES:
            with self.subTest(name):
                expected = RUN_OUTPUT if before is None else tables(before, after)
                self.assertRun(table_run(contents), expected, "", 0)

    def test_empty_variable_is_the_built_in_table(self):
        self.assertRun(run("const_fold", env={"CONST_FOLD_TABLE": ""}), RUN_OUTPUT, "", 0)

    def test_bad_tables(self):
        for name, contents, message in BAD_TABLES:
            with self.subTest(name):
                self.assertRun(table_run(contents), b"", "t.txt:" + message + "\n", 2)

    def test_bad_tables_explaining(self):
        # Explaining changes nothing: no table, so nothing to explain.
        name, contents, message = BAD_TABLES[0]
        self.assertRun(table_run(contents, {"CONST_FOLD_EXPLAIN": "1"}), b"",
                       "t.txt:" + message + "\n", 2)

    def test_every_bad_line_reported(self):
        # Blank lines between bad ones, each bad line with its own message
        # (its first fault only), up to the limit; past it one note, at the
        # line where reading stops.
        for bad in (1, 2, MESSAGES - 1, MESSAGES, MESSAGES + 1, MESSAGES + 5):
            with self.subTest(bad_lines=bad):
                contents = (" \n" + BAD_LINE) * bad + "+ 1 1\x00 a\n"
                shown = min(bad, MESSAGES)
                expected = "".join(bad_line_message(2 * i + 2) for i in range(shown))
                if bad < MESSAGES:
                    expected += ('t.txt:%d:6: error: the control byte "\\0"' % (2 * bad + 1)
                                 + CONTROL + "\n")
                else:
                    expected += ("t.txt:%d: note: more bad lines from here on; only the first"
                                 " %d are shown\n" % (2 * MESSAGES + 2 if bad > MESSAGES
                                                       else 2 * bad + 1, MESSAGES))
                self.assertRun(table_run(contents), b"", expected, 2)

    def test_unreadable_tables(self):
        for name, env, setup, stderr in [
                ("missing file", {"CONST_FOLD_TABLE": "none.txt"}, None,
                 "none.txt: error: cannot open the table: No such file or directory\n"),
                ("missing folder on the path", {"CONST_FOLD_TABLE": "none/t.txt"}, None,
                 "none/t.txt: error: cannot open the table: No such file or directory\n"),
                # Windows opens no directory as a file; POSIX opens it, and
                # its read fails.
                ("a directory", {"CONST_FOLD_TABLE": "dir"}, make_dir("dir"),
                 on_windows("dir: error: cannot open the table: Permission denied\n",
                            "dir:1: error: cannot read the table: Is a directory\n"))]:
            with self.subTest(name):
                if PLATFORM == "wasm" and name == "a directory":
                    self.skipTest("node's file layer in emscripten reports a directory its own way")
                self.assertRun(run("const_fold", env=env, setup=setup), b"", stderr, 2)

    def test_any_bytes_are_safe(self):
        # Random files, and valid tables with random bytes put in: each
        # either reads (the tables on standard output, status 0) or is
        # refused with messages only (status 2). Under the sanitizers this
        # is also the check that no byte sequence reads or writes out of
        # bounds.
        rng = random.Random(26)
        base = "".join(r + "\n" for r in FOLDABLE).encode()
        message = re.compile(rb"t\.txt:\d+(:\d+: error: .*| note: .*)\n")
        for i in range(120):
            if i % 2:
                contents = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 80)))
            else:
                mutated = bytearray(base)
                for _ in range(rng.randrange(1, 4)):
                    mutated.insert(rng.randrange(len(mutated) + 1), rng.choice(b"\x00\r\n\t x9-"))
                contents = bytes(mutated)
            with self.subTest(contents=contents):
                result = table_run(contents)
                if result.status == 0:
                    self.assertTrue(result.stdout.startswith(b"Before Constant Folding:\n"))
                    self.assertEqual(result.stderr, b"")
                else:
                    self.assertEqual(result.status, 2)
                    self.assertEqual(result.stdout, b"")
                    self.assertTrue(result.stderr)
                    self.assertEqual(message.sub(b"", result.stderr), b"")


if __name__ == "__main__":
    main()
