"""query_lexer's token rules: each row is the line typed on standard input
and the token lines listed after the prompt. Rows end without a newline, so
no NEWLINE line appears unless the row shows one."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import two_word_keywords  # noqa: E402
from harness import ProgramTest, lines, main, run  # noqa: E402
from listers import PROMPT  # noqa: E402


QUERY_WORDS = [
    ("SELECT * FROM t1 WHERE a < 10;\n",
     ["SELECT", "STAR", "FROM", "IDENTIFIER: t1", "WHERE", "IDENTIFIER: a",
      "LESSTHAN", "NUMBER: 10", "SEMICOLON", "NEWLINE"]),
    ("SELECT*FROM",       ["SELECT", "STAR", "FROM"]),
    ("a<=b",              ["IDENTIFIER: a", "LESSTHAN", "OTHER: =", "IDENTIFIER: b"]),
    ("a<>b",              ["IDENTIFIER: a", "LESSTHAN", "OTHER: >", "IDENTIFIER: b"]),
    ("a>b!=c",            ["IDENTIFIER: a", "OTHER: >", "IDENTIFIER: b", "OTHER: !",
                           "OTHER: =", "IDENTIFIER: c"]),
    ("**<<",              ["STAR", "STAR", "LESSTHAN", "LESSTHAN"]),
    ("select Select SELECTED", ["IDENTIFIER: select", "IDENTIFIER: Select",
                                "IDENTIFIER: SELECTED"]),
    ("FROMAGE WHEREAS",   ["IDENTIFIER: FROMAGE", "IDENTIFIER: WHEREAS"]),
    ("where From",        ["IDENTIFIER: where", "IDENTIFIER: From"]),
]

# One row per rule of the table definitions; the grouped rules are tried
# with every alternative.
KEYWORDS = [
    ("CREATE",      ["CREATE"]),
    ("GLOBAL LOCAL", ["GLOB_LOC", "GLOB_LOC"]),
    ("TEMPORARY",   ["TEMPORARY"]),
    ("TABLE",       ["TABLE"]),
    ("ON COMMIT DELETE ROWS",   ["ON_COMMIT", "DELETE_PRESERVE", "ROWS"]),
    ("ON COMMIT PRESERVE ROWS", ["ON_COMMIT", "DELETE_PRESERVE", "ROWS"]),
    ("FOREIGN KEY (a) REFERENCES b ON DELETE CASCADE ON UPDATE SET NULL",
     ["FOREIGN_KEY", "LB", "IDENTIFIER: a", "RB", "REFERENCES", "IDENTIFIER: b",
      "ON_DELETE", "TRIGGER_ACTION", "ON_UPDATE", "TRIGGER_ACTION"]),
    ("SET DEFAULT NO ACTION", ["TRIGGER_ACTION", "TRIGGER_ACTION"]),
    ("NOT NULL UNIQUE PRIMARY KEY", ["NOT_NULL", "UNIQUE", "PRIMARY_KEY"]),
    ("DATE TIME NUMERIC INTEGER FLOAT REAL CHAR VARCHAR",
     ["DATE", "TIME", "NUMERIC", "INTEGER", "FLOAT", "REAL", "CHAR", "VARCHAR"]),
    ("GLOBALS CASCADES CHARS TABLE1 DATE_",
     ["IDENTIFIER: GLOBALS", "IDENTIFIER: CASCADES", "IDENTIFIER: CHARS",
      "IDENTIFIER: TABLE1", "IDENTIFIER: DATE_"]),
]

# Exactly one space joins a two-word keyword; an unfinished one backs up.
TWO_WORD = [
    ("ON DELETE NO ACTION", ["ON_DELETE", "TRIGGER_ACTION"]),
    ("ON COMMITTED",        ["ON_COMMIT", "IDENTIFIER: TED"]),
    ("NOT NULLABLE",        ["NOT_NULL", "IDENTIFIER: ABLE"]),
    ("NO ACTIONS",          ["TRIGGER_ACTION", "IDENTIFIER: S"]),
    ("SET DEFAULT1",        ["TRIGGER_ACTION", "NUMBER: 1"]),
    ("NOTNULL NOT",         ["IDENTIFIER: NOTNULL", "IDENTIFIER: NOT"]),
    ("NOT ACTION",          ["IDENTIFIER: NOT", "IDENTIFIER: ACTION"]),
    ("SET NUL",             ["IDENTIFIER: SET", "IDENTIFIER: NUL"]),
    ("SET NUL\n",           ["IDENTIFIER: SET", "IDENTIFIER: NUL", "NEWLINE"]),
    ("SET DEFAUL*",         ["IDENTIFIER: SET", "IDENTIFIER: DEFAUL", "STAR"]),
    ("ON <",                ["IDENTIFIER: ON", "LESSTHAN"]),
    ("FOREIGN \xe9",        ["IDENTIFIER: FOREIGN", "OTHER: \xe9"]),
]

# Two spaces or a tab between the words of any two-word keyword split it.
TWO_WORD += two_word_keywords.SPLIT

NUMBERS_AND_BYTES = [
    ("_x x_1 1x",     ["IDENTIFIER: _x", "IDENTIFIER: x_1", "NUMBER: 1", "IDENTIFIER: x"]),
    ("007 12.5 -5",   ["NUMBER: 007", "NUMBER: 12", "OTHER: .", "NUMBER: 5",
                       "OTHER: -", "NUMBER: 5"]),
    ("'str'",         ["OTHER: '", "IDENTIFIER: str", "OTHER: '"]),
    ("(,;)",          ["LB", "COMMA", "SEMICOLON", "RB"]),
    (" \t \t\n",      ["NEWLINE"]),
    ("\r\n",          ["OTHER: \r", "NEWLINE"]),
    ("\x0b\x0c\x01",  ["OTHER: \x0b", "OTHER: \x0c", "OTHER: \x01"]),
    ("\xc3\xa9",      ["OTHER: \xc3", "OTHER: \xa9"]),
    ("\x80\xff",      ["OTHER: \x80", "OTHER: \xff"]),
    ("",              []),
]


def every_byte_line():
    """All bytes but NUL and newline, each between two spaces, and what
    the scanner must list for them, in order."""
    named = {",": "COMMA", "(": "LB", ")": "RB", ";": "SEMICOLON",
             "*": "STAR", "<": "LESSTHAN"}
    text, expected = "", []
    for b in range(1, 256):
        c = chr(b)
        if c == "\n":
            continue
        text += " %s " % c
        if c in " \t":
            continue
        if c.isascii() and (c.isalpha() or c == "_"):
            expected.append("IDENTIFIER: " + c)
        elif c.isascii() and c.isdigit():
            expected.append("NUMBER: " + c)
        else:
            expected.append(named.get(c, "OTHER: " + c))
    return text, expected


# The typed lines above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = [text for table in (QUERY_WORDS, KEYWORDS, TWO_WORD, NUMBERS_AND_BYTES)
         for text, _ in table] + [every_byte_line()[0]]

class Tokens(ProgramTest):
    def check_table(self, table):
        for text, expected in table:
            with self.subTest(text=text):
                self.assertRun(run("query_lexer", stdin=text),
                               stdout=lines(PROMPT, *expected))

    def test_query_words_and_symbols(self):
        self.check_table(QUERY_WORDS)

    def test_table_definition_keywords(self):
        self.check_table(KEYWORDS)

    def test_two_word_keywords_and_back_up(self):
        self.check_table(TWO_WORD)

    def test_numbers_punctuation_and_bytes(self):
        self.check_table(NUMBERS_AND_BYTES)

    def test_every_byte_value(self):
        self.check_table([every_byte_line()])


if __name__ == "__main__":
    main()
