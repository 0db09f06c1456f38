"""query_lexer's explaining mode (QUERY_LEXER_EXPLAIN): each row is the
typed line and the lines that standard error must hold, without the
"<stdin>:" that begins each, and token lines without their span
(token_spans.py; the SPANS rows state it). Every rule of the table is in some row (rules
2, 6 and 15 with each of their alternatives), each note has a row, and so
do look-alikes that must get no note. Standard output and the status must
be the same as without the variable."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.dirname(__file__))
import test_tokens  # noqa: E402
from harness import ProgramTest, lines, main, run  # noqa: E402
from listers import (BLANKS_NOTE, CASE_NOTE, CR_NOTE, HIGH_NOTE, PAIR_CASE_NOTE,  # noqa: E402
                     PROMPT, QUOTE_NOTE)
from token_spans import spans, without_spans  # noqa: E402

EXPLAIN = {"QUERY_LEXER_EXPLAIN": "1"}

RULES = [
    ("CREATE GLOBAL LOCAL TEMPORARY TABLE t1",
     ['1:1: CREATE "CREATE" (rule 1)',
      '1:8: GLOB_LOC "GLOBAL" (rule 2)',
      '1:15: GLOB_LOC "LOCAL" (rule 2)',
      '1:21: TEMPORARY "TEMPORARY" (rule 3)',
      '1:31: TABLE "TABLE" (rule 4)',
      '1:37: IDENTIFIER "t1" (rule 29)']),
    ("ON COMMIT DELETE PRESERVE ROWS REFERENCES",
     ['1:1: ON_COMMIT "ON COMMIT" (rule 5)',
      '1:11: DELETE_PRESERVE "DELETE" (rule 6)',
      '1:18: DELETE_PRESERVE "PRESERVE" (rule 6)',
      '1:27: ROWS "ROWS" (rule 7)',
      '1:32: REFERENCES "REFERENCES" (rule 8)']),
    ("FOREIGN KEY ON UPDATE ON DELETE NOT NULL UNIQUE PRIMARY KEY",
     ['1:1: FOREIGN_KEY "FOREIGN KEY" (rule 9)',
      '1:13: ON_UPDATE "ON UPDATE" (rule 10)',
      '1:23: ON_DELETE "ON DELETE" (rule 11)',
      '1:33: NOT_NULL "NOT NULL" (rule 12)',
      '1:42: UNIQUE "UNIQUE" (rule 13)',
      '1:49: PRIMARY_KEY "PRIMARY KEY" (rule 14)']),
    ("CASCADE SET NULL SET DEFAULT NO ACTION",
     ['1:1: TRIGGER_ACTION "CASCADE" (rule 15)',
      '1:9: TRIGGER_ACTION "SET NULL" (rule 15)',
      '1:18: TRIGGER_ACTION "SET DEFAULT" (rule 15)',
      '1:30: TRIGGER_ACTION "NO ACTION" (rule 15)']),
    ("DATE TIME NUMERIC INTEGER FLOAT REAL CHAR VARCHAR",
     ['1:1: DATE "DATE" (rule 16)',
      '1:6: TIME "TIME" (rule 17)',
      '1:11: NUMERIC "NUMERIC" (rule 18)',
      '1:19: INTEGER "INTEGER" (rule 19)',
      '1:27: FLOAT "FLOAT" (rule 20)',
      '1:33: REAL "REAL" (rule 21)',
      '1:38: CHAR "CHAR" (rule 22)',
      '1:43: VARCHAR "VARCHAR" (rule 23)']),
    # Blanks (rule 33) write nothing but move the column on.
    ("SELECT * FROM t WHERE a<10, \t(b);x.\n",
     ['1:1: SELECT "SELECT" (rule 24)',
      '1:8: STAR "*" (rule 27)',
      '1:10: FROM "FROM" (rule 25)',
      '1:15: IDENTIFIER "t" (rule 29)',
      '1:17: WHERE "WHERE" (rule 26)',
      '1:23: IDENTIFIER "a" (rule 29)',
      '1:24: LESSTHAN "<" (rule 28)',
      '1:25: NUMBER "10" (rule 30)',
      '1:27: COMMA "," (rule 31)',
      '1:30: LB "(" (rule 34)',
      '1:31: IDENTIFIER "b" (rule 29)',
      '1:32: RB ")" (rule 35)',
      '1:33: SEMICOLON ";" (rule 36)',
      '1:34: IDENTIFIER "x" (rule 29)',
      '1:35: OTHER "." (rule 37)',
      '1:36: NEWLINE "\\n" (rule 32)']),
    (" \t  \t", []),
]

ESCAPES = [
    ("\x01\x0b\x0c\x7f\\\x1b",
     ['1:1: OTHER "\\x01" (rule 37)',
      '1:2: OTHER "\\v" (rule 37)',
      '1:3: OTHER "\\f" (rule 37)',
      '1:4: OTHER "\\x7F" (rule 37)',
      '1:5: OTHER "\\\\" (rule 37)',
      '1:6: OTHER "\\x1B" (rule 37)']),
]

NOTES = [
    ("select From wHeRe",
     ['1:1: IDENTIFIER "select" (rule 29)', CASE_NOTE % ("1:1", "select", "SELECT"),
      '1:8: IDENTIFIER "From" (rule 29)', CASE_NOTE % ("1:8", "From", "FROM"),
      '1:13: IDENTIFIER "wHeRe" (rule 29)', CASE_NOTE % ("1:13", "wHeRe", "WHERE")]),
    ("set DEFAULT",
     ['1:1: IDENTIFIER "set" (rule 29)',
      '1:5: IDENTIFIER "DEFAULT" (rule 29)',
      PAIR_CASE_NOTE % ("1:5", "set DEFAULT", "SET DEFAULT")]),
    ("SET\tNULL PRIMARY  KEY",
     ['1:1: IDENTIFIER "SET" (rule 29)',
      '1:5: IDENTIFIER "NULL" (rule 29)', BLANKS_NOTE % ("1:5", "SET", "NULL", "SET", "NULL"),
      '1:10: IDENTIFIER "PRIMARY" (rule 29)',
      '1:19: IDENTIFIER "KEY" (rule 29)', BLANKS_NOTE % ("1:19", "PRIMARY", "KEY", "PRIMARY", "KEY")]),
    ("a;\r\n",
     ['1:1: IDENTIFIER "a" (rule 29)',
      '1:2: SEMICOLON ";" (rule 36)',
      '1:3: OTHER "\\r" (rule 37)', CR_NOTE % "1:3",
      '1:4: NEWLINE "\\n" (rule 32)']),
    ("x\xe9\xe8",
     ['1:1: IDENTIFIER "x" (rule 29)',
      '1:2: OTHER "\\xE9" (rule 37)', HIGH_NOTE % "1:2",
      '1:3: OTHER "\\xE8" (rule 37)']),
    ("a<'b'",
     ['1:1: IDENTIFIER "a" (rule 29)',
      '1:2: LESSTHAN "<" (rule 28)',
      '1:3: OTHER "\'" (rule 37)', QUOTE_NOTE % "1:3",
      '1:4: IDENTIFIER "b" (rule 29)',
      '1:5: OTHER "\'" (rule 37)']),
]

# The query lister's own notes, each at its first place in the line: a
# number with a decimal point, and a comparison of two bytes.
DECIMAL_NOTE = ('%s: note: there are no decimal numbers: a number is digits only, and "." is'
                ' an OTHER token of its own')
COMPARISON_NOTE = ('%s: note: there are no two-byte comparison operators (<=, >=, <>, !=):'
                   ' "%s" is two tokens, one for each byte')



def comparison(operator):
    """The row of `operator` (two bytes) between a and 1."""
    first = 'LESSTHAN "<" (rule 28)' if operator[0] == "<" else 'OTHER "%s" (rule 37)' % operator[0]
    return ("a%s1" % operator,
            ['1:1: IDENTIFIER "a" (rule 29)',
             '1:2: ' + first,
             '1:3: OTHER "%s" (rule 37)' % operator[1], COMPARISON_NOTE % ("1:3", operator),
             '1:4: NUMBER "1" (rule 30)'])


QUERY_NOTES = [
    ("3.5 12.25",
     ['1:1: NUMBER "3" (rule 30)',
      '1:2: OTHER "." (rule 37)', DECIMAL_NOTE % "1:2",
      '1:3: NUMBER "5" (rule 30)',
      '1:5: NUMBER "12" (rule 30)',
      '1:7: OTHER "." (rule 37)',
      '1:8: NUMBER "25" (rule 30)']),
    *(comparison(operator) for operator in ("<=", ">=", "<>", "!=")),
    # Once a line: each note at its first place only.
    ("x>=3.5 AND y<>2.25",
     ['1:1: IDENTIFIER "x" (rule 29)',
      '1:2: OTHER ">" (rule 37)',
      '1:3: OTHER "=" (rule 37)', COMPARISON_NOTE % ("1:3", ">="),
      '1:4: NUMBER "3" (rule 30)',
      '1:5: OTHER "." (rule 37)', DECIMAL_NOTE % "1:5",
      '1:6: NUMBER "5" (rule 30)',
      '1:8: IDENTIFIER "AND" (rule 29)',
      '1:12: IDENTIFIER "y" (rule 29)',
      '1:13: LESSTHAN "<" (rule 28)',
      '1:14: OTHER ">" (rule 37)',
      '1:15: NUMBER "2" (rule 30)',
      '1:16: OTHER "." (rule 37)',
      '1:17: NUMBER "25" (rule 30)']),
]

NO_NOTE = [
    # A point after a name, or apart from the number; comparison bytes
    # apart, or in another order.
    ("t.a 3 .5 4 . a< =1 b=<2 c=>3 d==4",
     ['1:1: IDENTIFIER "t" (rule 29)',
      '1:2: OTHER "." (rule 37)',
      '1:3: IDENTIFIER "a" (rule 29)',
      '1:5: NUMBER "3" (rule 30)',
      '1:7: OTHER "." (rule 37)',
      '1:8: NUMBER "5" (rule 30)',
      '1:10: NUMBER "4" (rule 30)',
      '1:12: OTHER "." (rule 37)',
      '1:14: IDENTIFIER "a" (rule 29)',
      '1:15: LESSTHAN "<" (rule 28)',
      '1:17: OTHER "=" (rule 37)',
      '1:18: NUMBER "1" (rule 30)',
      '1:20: IDENTIFIER "b" (rule 29)',
      '1:21: OTHER "=" (rule 37)',
      '1:22: LESSTHAN "<" (rule 28)',
      '1:23: NUMBER "2" (rule 30)',
      '1:25: IDENTIFIER "c" (rule 29)',
      '1:26: OTHER "=" (rule 37)',
      '1:27: OTHER ">" (rule 37)',
      '1:28: NUMBER "3" (rule 30)',
      '1:30: IDENTIFIER "d" (rule 29)',
      '1:31: OTHER "=" (rule 37)',
      '1:32: OTHER "=" (rule 37)',
      '1:33: NUMBER "4" (rule 30)']),
    ("selected NOTNULL NO ACTIONS SET NUL",
     ['1:1: IDENTIFIER "selected" (rule 29)',
      '1:10: IDENTIFIER "NOTNULL" (rule 29)',
      '1:18: TRIGGER_ACTION "NO ACTION" (rule 15)',
      '1:27: IDENTIFIER "S" (rule 29)',
      '1:29: IDENTIFIER "SET" (rule 29)',
      '1:33: IDENTIFIER "NUL" (rule 29)']),
]

TABLES = RULES + ESCAPES + NOTES + QUERY_NOTES + NO_NOTE

# Whole lines, span and all: a line with no newline ends at its last token.
SPANS = spans(12) + [
    ("FROM x", [
        '1:1: FROM "FROM" (rule 25) 1:1-1:4',
        '1:6: IDENTIFIER "x" (rule 29) 1:6-1:6']),
]


class Explain(ProgramTest):
    def test_tokens_and_notes(self):
        for text, expected in TABLES:
            with self.subTest(text=text):
                plain = run("query_lexer", stdin=text)
                self.assertEqual(plain.stderr, b"")
                result = run("query_lexer", stdin=text, env=EXPLAIN)
                self.assertRun(result._replace(stderr=without_spans(result.stderr)), plain.stdout,
                               "".join("<stdin>:%s\n" % line for line in expected),
                               plain.status)

    def test_spans(self):
        for text, expected in SPANS:
            with self.subTest(text=text):
                self.assertRun(run("query_lexer", stdin=text, env=EXPLAIN),
                               run("query_lexer", stdin=text).stdout,
                               "".join("<stdin>:%s\n" % line for line in expected), 0)

    def test_listing_is_the_same(self):
        # The explaining scanner is a second one made from the same rules:
        # every line of the token tables lists the same bytes through it.
        for text in test_tokens.SEEDS:
            with self.subTest(text=text):
                plain = run("query_lexer", stdin=text)
                explained = run("query_lexer", stdin=text, env=EXPLAIN)
                self.assertEqual((explained.stdout, explained.status), (plain.stdout, plain.status))

    def test_off_when_empty_or_unset(self):
        for value in ("", None):
            with self.subTest(value=value):
                self.assertRun(run("query_lexer", stdin="select\n",
                                   env={"QUERY_LEXER_EXPLAIN": value}),
                               lines(PROMPT, "IDENTIFIER: select", "NEWLINE"), "", 0)

    def test_warnings_and_errors_keep_their_place(self):
        # A cut line: the tokens read, then the warning, given once the
        # byte after the 999th tells which one applies.
        self.assertRun(run("query_lexer", stdin="x" * 1200 + "\n", env=EXPLAIN),
                       lines(PROMPT, "IDENTIFIER: " + "x" * 999),
                       '<stdin>:1:1: IDENTIFIER "%s" (rule 29) 1:1-1:999\n' % ("x" * 999)
                       + "query_lexer: warning: line longer than 999 characters;"
                       " only the first 999 were read\n", 0)
        self.assertRun(run("query_lexer", stdin_path=".", env=EXPLAIN), lines(PROMPT),
                       "query_lexer: read error: Is a directory\n", 2)


if __name__ == "__main__":
    main()
