"""ddl_lexer's token rules: each row is the text of "test.txt" and the token
lines it must print (without the NEWLINE of a final line end unless shown)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import two_word_keywords  # noqa: E402
from harness import ProgramTest, lines, main, run  # noqa: E402

KEYWORDS = [
    ("CREATE",      ["CREATE"]),
    ("GLOBAL",      ["GLOB_LOC"]),
    ("LOCAL",       ["GLOB_LOC"]),
    ("TEMPORARY",   ["TEMPORARY"]),
    ("TABLE",       ["TABLE"]),
    ("ON COMMIT",   ["ON_COMMIT"]),
    ("DELETE",      ["DELETE_PRESERVE"]),
    ("PRESERVE",    ["DELETE_PRESERVE"]),
    ("ROWS",        ["ROWS"]),
    ("REFERENCES",  ["REFERENCES"]),
    ("FOREIGN KEY", ["FOREIGN_KEY"]),
    ("ON UPDATE",   ["ON_UPDATE"]),
    ("ON DELETE",   ["ON_DELETE"]),
    ("NOT NULL",    ["NOT_NULL"]),
    ("UNIQUE",      ["UNIQUE"]),
    ("PRIMARY KEY", ["PRIMARY_KEY"]),
    ("CASCADE",     ["TRIGGER_ACTION"]),
    ("SET NULL",    ["TRIGGER_ACTION"]),
    ("SET DEFAULT", ["TRIGGER_ACTION"]),
    ("NO ACTION",   ["TRIGGER_ACTION"]),
    ("DATE",        ["DATE"]),
    ("TIME",        ["TIME"]),
    ("NUMERIC",     ["NUMERIC"]),
    ("INTEGER",     ["INTEGER"]),
    ("FLOAT",       ["FLOAT"]),
    ("REAL",        ["REAL"]),
    ("CHAR",        ["CHAR"]),
    ("VARCHAR",     ["VARCHAR"]),
    ("CHAR(10)",    ["CHAR", "LB", "NUMBER: 10", "RB"]),
]

# Upper case only, whole words only: everything else is an identifier.
IDENTIFIERS = [
    ("create table", ["IDENTIFIER: create", "IDENTIFIER: table"]),
    ("Create",       ["IDENTIFIER: Create"]),
    ("CREATED",      ["IDENTIFIER: CREATED"]),
    ("DATE1",        ["IDENTIFIER: DATE1"]),
    ("VARCHAR2",     ["IDENTIFIER: VARCHAR2"]),
    ("TIMESTAMP",    ["IDENTIFIER: TIMESTAMP"]),
    ("GLOBAL_TEMP",  ["IDENTIFIER: GLOBAL_TEMP"]),
    ("ONCOMMIT",     ["IDENTIFIER: ONCOMMIT"]),
    ("NOT",          ["IDENTIFIER: NOT"]),
    ("SET",          ["IDENTIFIER: SET"]),
    ("KEY",          ["IDENTIFIER: KEY"]),
    ("NULL",         ["IDENTIFIER: NULL"]),
    ("ON",           ["IDENTIFIER: ON"]),
    ("_x",           ["IDENTIFIER: _x"]),
    ("__",           ["IDENTIFIER: __"]),
    ("_1",           ["IDENTIFIER: _1"]),
]

# Two-word keywords need exactly one space, and end with their last letter;
# an unfinished one backs up to an identifier for its first word.
TWO_WORD = [
    ("ON\nCOMMIT",          ["IDENTIFIER: ON", "NEWLINE", "IDENTIFIER: COMMIT"]),
    ("NOT NULLABLE",        ["NOT_NULL", "IDENTIFIER: ABLE"]),
    ("PRIMARY KEYS",        ["PRIMARY_KEY", "IDENTIFIER: S"]),
    ("ON COMMITTED",        ["ON_COMMIT", "IDENTIFIER: TED"]),
    ("SET DEFAULTS",        ["TRIGGER_ACTION", "IDENTIFIER: S"]),
    ("ON COMMENT",          ["IDENTIFIER: ON", "IDENTIFIER: COMMENT"]),
    ("NO ACTIO",            ["IDENTIFIER: NO", "IDENTIFIER: ACTIO"]),
    ("PRIMARY KE",          ["IDENTIFIER: PRIMARY", "IDENTIFIER: KE"]),
    ("ON DELETE NO ACTION", ["ON_DELETE", "TRIGGER_ACTION"]),
    ("ON D(",               ["IDENTIFIER: ON", "IDENTIFIER: D", "LB"]),
    ("FOREIGN KEY1",        ["FOREIGN_KEY", "NUMBER: 1"]),
    ("ON \x80",             ["IDENTIFIER: ON", "OTHER: \x80"]),
    ("ON COMMI",            ["IDENTIFIER: ON", "IDENTIFIER: COMMI"]),
]

# Two spaces or a tab between the words of any two-word keyword split it.
TWO_WORD += two_word_keywords.SPLIT

NUMBERS_AND_PUNCTUATION = [
    ("20abc",    ["NUMBER: 20", "IDENTIFIER: abc"]),
    ("007",      ["NUMBER: 007"]),
    ("3.14",     ["NUMBER: 3", "OTHER: .", "NUMBER: 14"]),
    ("-5",       ["OTHER: -", "NUMBER: 5"]),
    ("x=1.5e3",  ["IDENTIFIER: x", "OTHER: =", "NUMBER: 1", "OTHER: .",
                  "NUMBER: 5", "IDENTIFIER: e3"]),
    ("'abc'",    ["OTHER: '", "IDENTIFIER: abc", "OTHER: '"]),
    ("--",       ["OTHER: -", "OTHER: -"]),
    ("(,;)",     ["LB", "COMMA", "SEMICOLON", "RB"]),
]

# Bytes: nothing is interpreted; every byte not named by a rule is OTHER.
BYTES = [
    ("",                   []),
    (" \t \t\t  ",         []),
    ("\n\n",               ["NEWLINE", "NEWLINE"]),
    ("\r\n",               ["OTHER: \r", "NEWLINE"]),
    ("\x0b\x0c",           ["OTHER: \x0b", "OTHER: \x0c"]),
    ("\x80",               ["OTHER: \x80"]),
    ("\xff",               ["OTHER: \xff"]),
    ("\xc3\xa9",           ["OTHER: \xc3", "OTHER: \xa9"]),
    ("a\x00b",             ["IDENTIFIER: a", "OTHER: ", "IDENTIFIER: b"]),
    ("\x00",               ["OTHER: "]),
    ("CREATE TABLE t",     ["CREATE", "TABLE", "IDENTIFIER: t"]),
]

WORKED_EXAMPLE = (
    "CREATE GLOBAL TEMPORARY TABLE t1 (id INTEGER NOT NULL, name VARCHAR(20))\n"
    "ON COMMIT PRESERVE ROWS;\n"
    "FOREIGN KEY (a) REFERENCES b(c) ON DELETE CASCADE ON UPDATE SET NULL\n",
    ["CREATE", "GLOB_LOC", "TEMPORARY", "TABLE", "IDENTIFIER: t1", "LB",
     "IDENTIFIER: id", "INTEGER", "NOT_NULL", "COMMA", "IDENTIFIER: name",
     "VARCHAR", "LB", "NUMBER: 20", "RB", "RB", "NEWLINE",
     "ON_COMMIT", "DELETE_PRESERVE", "ROWS", "SEMICOLON", "NEWLINE",
     "FOREIGN_KEY", "LB", "IDENTIFIER: a", "RB", "REFERENCES", "IDENTIFIER: b",
     "LB", "IDENTIFIER: c", "RB", "ON_DELETE", "TRIGGER_ACTION", "ON_UPDATE",
     "TRIGGER_ACTION", "NEWLINE"],
)


# The texts of test.txt above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = [text for table in (KEYWORDS, IDENTIFIERS, TWO_WORD, NUMBERS_AND_PUNCTUATION,
                            BYTES, [WORKED_EXAMPLE])
         for text, _ in table]

class Tokens(ProgramTest):
    def check_table(self, table):
        for text, expected in table:
            with self.subTest(text=text):
                self.assertRun(run("ddl_lexer", files={"test.txt": text}),
                               stdout=lines(*expected))

    def test_keywords(self):
        self.check_table(KEYWORDS)

    def test_identifiers(self):
        self.check_table(IDENTIFIERS)

    def test_two_word_keywords_and_back_up(self):
        self.check_table(TWO_WORD)

    def test_numbers_and_punctuation(self):
        self.check_table(NUMBERS_AND_PUNCTUATION)

    def test_bytes(self):
        self.check_table(BYTES)

    def test_worked_example(self):
        self.check_table([WORKED_EXAMPLE])

    def test_every_byte_value(self):
        # All 256 byte values, each between two spaces: one line apiece, in order.
        text = "".join(" %s " % chr(b) for b in range(256))
        expected = []
        for b in range(256):
            c = chr(b)
            if c in " \t":
                continue
            if c == "\n":
                expected.append("NEWLINE")
            elif c.isascii() and (c.isalpha() or c == "_"):
                expected.append("IDENTIFIER: " + c)
            elif c.isascii() and c.isdigit():
                expected.append("NUMBER: " + c)
            else:
                expected.append({",": "COMMA", "(": "LB", ")": "RB",
                                 ";": "SEMICOLON", "\x00": "OTHER: "}
                                .get(c, "OTHER: " + c))
        self.check_table([(text, expected)])

    def test_token_longer_than_the_input_buffer(self):
        # An identifier and a number of 4 MB each: the scanner's buffer grows
        # far past its first size.
        ident = "x" * (4 << 20)
        number = "7" * (4 << 20)
        self.check_table([(ident + " " + number,
                           ["IDENTIFIER: " + ident, "NUMBER: " + number])])


if __name__ == "__main__":
    main()
