"""switch_checker's scanner, seen through whole files: which texts become
which tokens shows in whether the statement around them is accepted.

Every case here sits inside one clause of a switch statement unless it is a
whole file of its own. Bytes that do not print are written as escapes."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import main  # noqa: E402
from checker import ACCEPTED, REJECTED, CheckerTest, clause, warnings_only  # noqa: E402


# (case, statements inside one clause, accepted?)
STATEMENTS = [
    # Keywords are lower case whole words; anything longer or capitalised
    # is an identifier.
    ("words that begin with a keyword", "switches = case1 + breaks + defaultx;", True),
    ("capitalised keywords", "Switch = SWITCH + Case + BREAK + Default;", True),
    ("keyword as an operand", "a = case;", False),
    ("break inside an expression", "a = break;", False),
    ("letters and digits mix after a letter", "a1b2 = x9 + 007;", True),
    ("a number then letters are two tokens", "a = 12ab;", False),
    ("underscore is not a letter", "x_y;", False),
    ("leading underscore", "_x;", False),
    # Two-character operators need their two characters adjacent.
    ("two-character operators without blanks", "a<=b>=c==d!=e||f&&g;", True),
    ("split less-or-equal", "a < = b;", False),
    ("split not-equal", "a ! = b;", False),
    ("lone exclamation mark", "!a;", False),
    ("less-or-equal then equals", "a <== b;", False),
    ("three equals signs", "a === b;", False),
    ("three ampersands", "a &&& b;", False),
    ("three vertical bars", "a ||| b;", False),
    ("lone ampersand", "a & b;", False),
    ("lone vertical bar", "a | b;", False),
    ("equals then exclamation mark", "a =! b;", False),
    ("percent sign", "a % b;", False),
    ("no signed numbers", "a = -5;", False),
    ("minus between operands", "a = b -5;", True),
    ("a comment is two slashes", "a; // note", False),
    # Whitespace is space, tab and newline only.
    ("tabs and newlines separate tokens", "a\t=\nb\n\t;", True),
    ("carriage return", "a = b;\r", False),
    ("form feed", "a\f= b;", False),
    ("vertical tab", "a\v= b;", False),
    # Every other byte is a character token that no rule of the grammar takes.
    ("byte 0x80", "a = b\x80;", False),
    ("byte 0xFF", "\xff;", False),
    # A byte from 0x80 up right beside a word or an operator is a token of its
    # own too: it neither joins the word nor separates like a blank.
    ("byte 0xE9 right after an identifier", "a\xe9 = b;", False),
    ("byte 0xA0 right after break", "break\xa0;", False),
    ("byte 0xA0 right after less-or-equal", "a <=\xa0b;", False),
    ("NUL ends the input", "a = b;\x00", False),
    ("control byte", "a\x01;", False),
]

# (case, whole file, accepted?)
FILES = [
    ("empty file", "", False),
    ("only whitespace", " \t\n\n  \t", False),
    ("whitespace before the statement", "\n\n\t  switch (x) { default: break; }", True),
    ("no blanks at all", "switch(x){case 1:y=2;break;default:z=3;}", True),
    ("CRLF line ends", "switch (x) {\r\ncase 1: break;\r\n}\r\n", False),
    ("carriage return just before the closing brace", "switch (x) { case 1: break; \r}", False),
    ("CRLF after the closing brace", "switch (x) {\ncase 1: break;\n}\r\n", True),
    ("NUL as the first byte", "\x00switch (x) { default: break; }", False),
    ("byte 0xA0 as the first byte", "\xa0switch (x) { default: break; }", False),
    ("byte 0xE9 right after the identifier in parentheses",
     "switch (x\xe9) { default: break; }", False),
    ("byte 0x80 right after default", "switch (x) { default\x80: break; }", False),
    ("byte 0xFF right after default", "switch (x) { default\xff: break; }", False),
    # The bytes after the closing brace are never taken for part of it.
    ("byte 0xFF right after the closing brace", "switch (x) { case 1: a = b; }\xff", True),
    ("UTF-8 letter right after the closing brace", "switch (x) { case 1: a = b; }\xc3\xa9", True),
]


# The file contents above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = ([clause(statements) for _, statements, _ in STATEMENTS]
         + [contents for _, contents, _ in FILES])

class Tokens(CheckerTest):
    def check(self, contents, accepted):
        # Each way through the file; an accepted one has nothing to explain.
        self.assertEveryPath(contents, ACCEPTED if accepted else REJECTED,
                             explained=warnings_only if accepted else None)

    def test_statements(self):
        for name, statements, accepted in STATEMENTS:
            with self.subTest(name):
                self.check(clause(statements), accepted)

    def test_files(self):
        for name, contents, accepted in FILES:
            with self.subTest(name):
                self.check(contents, accepted)


if __name__ == "__main__":
    main()
