"""ddl_lexer's explaining mode (DDL_LEXER_EXPLAIN): each row is the text of
test.txt and the lines that standard error must hold, without the
"test.txt:" that begins each, and token lines without their span
(token_spans.py; the SPANS rows state it). Every rule of the table is in some row, each
note has a row, and so do the look-alikes that must get no note. Standard
output and the status must be the same as without the variable."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.dirname(__file__))
import test_tokens  # noqa: E402
from harness import ProgramTest, command, lines, main, run, text_lines  # noqa: E402
from listers import (BLANKS_NOTE, CASE_NOTE, CR_NOTE, HIGH_NOTE, PAIR_CASE_NOTE,  # noqa: E402
                     QUOTE_NOTE)
from token_spans import spans, without_spans  # noqa: E402

EXPLAIN = {"DDL_LEXER_EXPLAIN": "1"}

# Every rule once: keywords 1-28, then identifier, number and punctuation.
RULES = [
    ("CREATE GLOBAL LOCAL TEMPORARY TABLE t1",
     ['1:1: CREATE "CREATE" (rule 1)',
      '1:8: GLOB_LOC "GLOBAL" (rule 2)',
      '1:15: GLOB_LOC "LOCAL" (rule 3)',
      '1:21: TEMPORARY "TEMPORARY" (rule 4)',
      '1:31: TABLE "TABLE" (rule 5)',
      '1:37: IDENTIFIER "t1" (rule 29)']),
    ("ON COMMIT DELETE PRESERVE ROWS",
     ['1:1: ON_COMMIT "ON COMMIT" (rule 6)',
      '1:11: DELETE_PRESERVE "DELETE" (rule 7)',
      '1:18: DELETE_PRESERVE "PRESERVE" (rule 8)',
      '1:27: ROWS "ROWS" (rule 9)']),
    ("REFERENCES FOREIGN KEY ON UPDATE ON DELETE",
     ['1:1: REFERENCES "REFERENCES" (rule 10)',
      '1:12: FOREIGN_KEY "FOREIGN KEY" (rule 11)',
      '1:24: ON_UPDATE "ON UPDATE" (rule 12)',
      '1:34: ON_DELETE "ON DELETE" (rule 13)']),
    ("NOT NULL UNIQUE PRIMARY KEY",
     ['1:1: NOT_NULL "NOT NULL" (rule 14)',
      '1:10: UNIQUE "UNIQUE" (rule 15)',
      '1:17: PRIMARY_KEY "PRIMARY KEY" (rule 16)']),
    ("CASCADE SET NULL SET DEFAULT NO ACTION",
     ['1:1: TRIGGER_ACTION "CASCADE" (rule 17)',
      '1:9: TRIGGER_ACTION "SET NULL" (rule 18)',
      '1:18: TRIGGER_ACTION "SET DEFAULT" (rule 19)',
      '1:30: TRIGGER_ACTION "NO ACTION" (rule 20)']),
    ("DATE TIME NUMERIC INTEGER FLOAT REAL CHAR VARCHAR",
     ['1:1: DATE "DATE" (rule 21)',
      '1:6: TIME "TIME" (rule 22)',
      '1:11: NUMERIC "NUMERIC" (rule 23)',
      '1:19: INTEGER "INTEGER" (rule 24)',
      '1:27: FLOAT "FLOAT" (rule 25)',
      '1:33: REAL "REAL" (rule 26)',
      '1:38: CHAR "CHAR" (rule 27)',
      '1:43: VARCHAR "VARCHAR" (rule 28)']),
    # Blanks (rule 33) write nothing but move the column on; a newline
    # starts the next line at column 1.
    ("\tx (10,2);\n y.",
     ['1:2: IDENTIFIER "x" (rule 29)',
      '1:4: LB "(" (rule 34)',
      '1:5: NUMBER "10" (rule 30)',
      '1:7: COMMA "," (rule 31)',
      '1:8: NUMBER "2" (rule 30)',
      '1:9: RB ")" (rule 35)',
      '1:10: SEMICOLON ";" (rule 36)',
      '1:11: NEWLINE "\\n" (rule 32)',
      '2:2: IDENTIFIER "y" (rule 29)',
      '2:3: OTHER "." (rule 37)']),
    (" \t  \t", []),
]

# Bytes that do not print are escaped; the quote and the backslash too.
ESCAPES = [
    ("a\x00\x01\x0b\x0c\x7f\\\xff",
     ['1:1: IDENTIFIER "a" (rule 29)',
      '1:2: OTHER "\\0" (rule 37)',
      '1:3: OTHER "\\x01" (rule 37)',
      '1:4: OTHER "\\v" (rule 37)',
      '1:5: OTHER "\\f" (rule 37)',
      '1:6: OTHER "\\x7F" (rule 37)',
      '1:7: OTHER "\\\\" (rule 37)',
      '1:8: OTHER "\\xFF" (rule 37)',
      '1:8: note: bytes from 0x80 up are not letters: each is an OTHER token'
      ' (UTF-8 text among them)']),
]

NOTES = [
    ("create Table",
     ['1:1: IDENTIFIER "create" (rule 29)', CASE_NOTE % ("1:1", "create", "CREATE"),
      '1:8: IDENTIFIER "Table" (rule 29)', CASE_NOTE % ("1:8", "Table", "TABLE")]),
    ("not null On Delete",
     ['1:1: IDENTIFIER "not" (rule 29)',
      '1:5: IDENTIFIER "null" (rule 29)', PAIR_CASE_NOTE % ("1:5", "not null", "NOT NULL"),
      '1:10: IDENTIFIER "On" (rule 29)',
      '1:13: IDENTIFIER "Delete" (rule 29)', PAIR_CASE_NOTE % ("1:13", "On Delete", "ON DELETE")]),
    ("ON  COMMIT",
     ['1:1: IDENTIFIER "ON" (rule 29)',
      '1:5: IDENTIFIER "COMMIT" (rule 29)',
      BLANKS_NOTE % ("1:5", "ON", "COMMIT", "ON", "COMMIT")]),
    # Blanks are scanned 16 at a time: the 17th space alone is not one space.
    ("ON" + " " * 17 + "COMMIT",
     ['1:1: IDENTIFIER "ON" (rule 29)',
      '1:20: IDENTIFIER "COMMIT" (rule 29)',
      BLANKS_NOTE % ("1:20", "ON", "COMMIT", "ON", "COMMIT")]),
    ("NO\tACTION ON \tDELETE",
     ['1:1: IDENTIFIER "NO" (rule 29)',
      '1:4: IDENTIFIER "ACTION" (rule 29)',
      BLANKS_NOTE % ("1:4", "NO", "ACTION", "NO", "ACTION"),
      '1:11: IDENTIFIER "ON" (rule 29)',
      '1:15: DELETE_PRESERVE "DELETE" (rule 7)',
      BLANKS_NOTE % ("1:15", "ON", "DELETE", "ON", "DELETE")]),
    ("ROWS\r\n",
     ['1:1: ROWS "ROWS" (rule 9)',
      '1:5: OTHER "\\r" (rule 37)', CR_NOTE % "1:5",
      '1:6: NEWLINE "\\n" (rule 32)']),
    # One note for a run of such bytes; a blank ends the run.
    ("\xc3\xa9\xc3 \xa9",
     ['1:1: OTHER "\\xC3" (rule 37)', HIGH_NOTE % "1:1",
      '1:2: OTHER "\\xA9" (rule 37)',
      '1:3: OTHER "\\xC3" (rule 37)',
      '1:5: OTHER "\\xA9" (rule 37)', HIGH_NOTE % "1:5"]),
    # A line break splits a two-word keyword as two blanks do, with
    # blanks around it or more line breaks.
    ("NOT\nNULL",
     ['1:1: IDENTIFIER "NOT" (rule 29)',
      '1:4: NEWLINE "\\n" (rule 32)',
      '2:1: IDENTIFIER "NULL" (rule 29)', BLANKS_NOTE % ("2:1", "NOT", "NULL", "NOT", "NULL")]),
    ("ON \n\n  DELETE",
     ['1:1: IDENTIFIER "ON" (rule 29)',
      '1:4: NEWLINE "\\n" (rule 32)',
      '2:1: NEWLINE "\\n" (rule 32)',
      '3:3: DELETE_PRESERVE "DELETE" (rule 7)',
      BLANKS_NOTE % ("3:3", "ON", "DELETE", "ON", "DELETE")]),
]

# Notes said once: the carriage return at the first of the input, the quote
# at the quote that opens a literal, which the same quote closes on its line
# (a doubled quote inside it goes on with it).
ONCE = [
    ("ROWS\r\nTABLE\r\n\r\n",
     ['1:1: ROWS "ROWS" (rule 9)',
      '1:5: OTHER "\\r" (rule 37)', CR_NOTE % "1:5",
      '1:6: NEWLINE "\\n" (rule 32)',
      '2:1: TABLE "TABLE" (rule 5)',
      '2:6: OTHER "\\r" (rule 37)',
      '2:7: NEWLINE "\\n" (rule 32)',
      '3:1: OTHER "\\r" (rule 37)',
      '3:2: NEWLINE "\\n" (rule 32)']),
    ("a\rb\r",
     ['1:1: IDENTIFIER "a" (rule 29)',
      '1:2: OTHER "\\r" (rule 37)', CR_NOTE % "1:2",
      '1:3: IDENTIFIER "b" (rule 29)',
      '1:4: OTHER "\\r" (rule 37)']),
    ("'a' \"b\"",
     ['1:1: OTHER "\'" (rule 37)', QUOTE_NOTE % "1:1",
      '1:2: IDENTIFIER "a" (rule 29)',
      '1:3: OTHER "\'" (rule 37)',
      '1:5: OTHER "\\"" (rule 37)', QUOTE_NOTE % "1:5",
      '1:6: IDENTIFIER "b" (rule 29)',
      '1:7: OTHER "\\"" (rule 37)']),
    ("'it''s' 'x'",
     ['1:1: OTHER "\'" (rule 37)', QUOTE_NOTE % "1:1",
      '1:2: IDENTIFIER "it" (rule 29)',
      '1:4: OTHER "\'" (rule 37)',
      '1:5: OTHER "\'" (rule 37)',
      '1:6: IDENTIFIER "s" (rule 29)',
      '1:7: OTHER "\'" (rule 37)',
      '1:9: OTHER "\'" (rule 37)', QUOTE_NOTE % "1:9",
      '1:10: IDENTIFIER "x" (rule 29)',
      '1:11: OTHER "\'" (rule 37)']),
    # The other quote inside a literal is part of it.
    ("\"a'b\"",
     ['1:1: OTHER "\\"" (rule 37)', QUOTE_NOTE % "1:1",
      '1:2: IDENTIFIER "a" (rule 29)',
      '1:3: OTHER "\'" (rule 37)',
      '1:4: IDENTIFIER "b" (rule 29)',
      '1:5: OTHER "\\"" (rule 37)']),
    # A literal left open ends with its line.
    ("'a\n'b'",
     ['1:1: OTHER "\'" (rule 37)', QUOTE_NOTE % "1:1",
      '1:2: IDENTIFIER "a" (rule 29)',
      '1:3: NEWLINE "\\n" (rule 32)',
      '2:1: OTHER "\'" (rule 37)', QUOTE_NOTE % "2:1",
      '2:2: IDENTIFIER "b" (rule 29)',
      '2:3: OTHER "\'" (rule 37)']),
]

# Look-alikes that are what they seem: no note.
NO_NOTE = [
    ("created select ON\nCOMMITTED NOT  NULLABLE",
     ['1:1: IDENTIFIER "created" (rule 29)',
      '1:9: IDENTIFIER "select" (rule 29)',
      '1:16: IDENTIFIER "ON" (rule 29)',
      '1:18: NEWLINE "\\n" (rule 32)',
      '2:1: IDENTIFIER "COMMITTED" (rule 29)',
      '2:11: IDENTIFIER "NOT" (rule 29)',
      '2:16: IDENTIFIER "NULLABLE" (rule 29)']),
    # The query lister's notes on decimal numbers and comparisons are its own.
    ("3.5 a>=1",
     ['1:1: NUMBER "3" (rule 30)',
      '1:2: OTHER "." (rule 37)',
      '1:3: NUMBER "5" (rule 30)',
      '1:5: IDENTIFIER "a" (rule 29)',
      '1:6: OTHER ">" (rule 37)',
      '1:7: OTHER "=" (rule 37)',
      '1:8: NUMBER "1" (rule 30)']),
    # Across a line break only the words as the keyword writes them are
    # noted; a word between them is no split keyword.
    ("not\nnull NOT x\nNULL",
     ['1:1: IDENTIFIER "not" (rule 29)',
      '1:4: NEWLINE "\\n" (rule 32)',
      '2:1: IDENTIFIER "null" (rule 29)',
      '2:6: IDENTIFIER "NOT" (rule 29)',
      '2:10: IDENTIFIER "x" (rule 29)',
      '2:11: NEWLINE "\\n" (rule 32)',
      '3:1: IDENTIFIER "NULL" (rule 29)']),
    ("PRIMARY KE ON COMMITTED",
     ['1:1: IDENTIFIER "PRIMARY" (rule 29)',
      '1:9: IDENTIFIER "KE" (rule 29)',
      '1:12: ON_COMMIT "ON COMMIT" (rule 6)',
      '1:21: IDENTIFIER "TED" (rule 29)']),
]

TABLES = RULES + ESCAPES + NOTES + ONCE + NO_NOTE

# Whole lines, span and all: a second line, and the end of input.
SPANS = spans(14) + [
    ("x\n\n\t yz", [
        '1:1: IDENTIFIER "x" (rule 29) 1:1-1:1',
        '1:2: NEWLINE "\\n" (rule 32) 1:2-1:2',
        '2:1: NEWLINE "\\n" (rule 32) 2:1-2:1',
        '3:3: IDENTIFIER "yz" (rule 29) 3:3-3:4']),
]


def explained(expected):
    return "".join("test.txt:%s\n" % line for line in expected)


class Explain(ProgramTest):
    def test_tokens_and_notes(self):
        for text, expected in TABLES:
            with self.subTest(text=text):
                plain = run("ddl_lexer", files={"test.txt": text})
                self.assertEqual(plain.stderr, b"")
                result = run("ddl_lexer", files={"test.txt": text}, env=EXPLAIN)
                self.assertRun(result._replace(stderr=without_spans(result.stderr)),
                               plain.stdout, explained(expected), plain.status)

    def test_spans(self):
        for text, expected in SPANS:
            with self.subTest(text=text):
                self.assertRun(run("ddl_lexer", files={"test.txt": text}, env=EXPLAIN),
                               run("ddl_lexer", files={"test.txt": text}).stdout,
                               explained(expected), 0)

    def test_listing_is_the_same(self):
        # The explaining scanner is a second one made from the same rules:
        # every input of the token tables lists the same bytes through it.
        for text in test_tokens.SEEDS:
            with self.subTest(text=text):
                plain = run("ddl_lexer", files={"test.txt": text})
                explained = run("ddl_lexer", files={"test.txt": text}, env=EXPLAIN)
                self.assertEqual((explained.stdout, explained.status), (plain.stdout, plain.status))

    def test_off_when_empty_or_unset(self):
        for value in ("", None):
            with self.subTest(value=value):
                self.assertRun(run("ddl_lexer", files={"test.txt": "create x"},
                                   env={"DDL_LEXER_EXPLAIN": value}),
                               lines("IDENTIFIER: create", "IDENTIFIER: x"), "", 0)

    def test_failures_keep_their_outcome(self):
        # No test.txt: the message and status, and nothing to explain.
        self.assertRun(run("ddl_lexer", env=EXPLAIN), "Problem with opening file!", "", 255)

    def test_explanation_follows_its_token_line(self):
        # Both streams to one pipe: each token line, then its explanation.
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "test.txt"), "wb") as f:
                f.write(b"create TABLE\n")
            out = text_lines(subprocess.run(command("ddl_lexer"), cwd=folder,
                                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                            env=dict(os.environ, **EXPLAIN)).stdout)
        self.assertEqual(out, lines(
            "IDENTIFIER: create",
            'test.txt:1:1: IDENTIFIER "create" (rule 29) 1:1-1:6',
            CASE_NOTE % ("test.txt:1:1", "create", "CREATE"),
            "TABLE",
            'test.txt:1:8: TABLE "TABLE" (rule 5) 1:8-1:12',
            "NEWLINE",
            'test.txt:1:13: NEWLINE "\\n" (rule 32) 1:13-1:13'))


if __name__ == "__main__":
    main()
