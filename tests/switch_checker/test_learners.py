"""switch_checker's explanations tried as a learner meets them: a table of
the mistakes first-year students make in a switch statement, grouped by
kind, each with the fix a teacher would give. For each wrong file the first
help line must be that fix, placed where the learner would type it, and the
run must count the errors the file really has. Accepted files a teacher
would flag get their warning; mistakes with no one-token fix get their note."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import ProgramTest, main, run  # noqa: E402
from checker import ACCEPTED, EXPLAIN, REJECTED  # noqa: E402


def program(*clauses, head="switch (command) {", tail="}"):
    """A switch statement, one clause a line group, four-space indents."""
    return "\n".join([head] + list(clauses) + [tail]) + "\n"


# The clauses of a well-formed program, and the same with each kind of mistake.
CASE_1 = "    case 1:\n        speed = speed + 1;\n        break;"
CASE_2 = "    case 2:\n        speed = 0;\n        break;"
DEFAULT = "    default:\n        speed = 1;"

# (kind, case, wrong file, first help line without the file name, errors)
FIRST_HELP = [
    # ---- missing punctuation ----
    ("missing", "';' after an assignment, at the end of its line",
     program("    case 1:\n        speed = speed + 1\n        break;", CASE_2, DEFAULT),
     "3:26: help: insert ';'", 1),
    ("missing", "';' after break", program("    case 1:\n        speed = 2;\n        break", CASE_2),
     "4:14: help: insert ';'", 1),
    ("missing", "';' before the closing brace on the same line",
     "switch (x) { case 1: a = 1 }\n", "1:27: help: insert ';'", 1),
    ("missing", "';' in the last clause, brace on the next line",
     program(CASE_1, "    default:\n        speed = 1"), "6:18: help: insert ';'", 1),
    ("missing", "';' before break on the same line",
     program("    case 1:\n        speed = 0 break;"), "3:18: help: insert ';'", 1),
    ("missing", "';' between two assignments on one line",
     program("    case 1:\n        low = 0 high = 9;\n        break;"), "3:16: help: insert ';'", 1),
    ("missing", "the word case before a number", program("    1:\n        speed = 0;"),
     "1:19: help: insert \"case\"", 1),
    ("missing", "':' after a case number",
     program("    case 1\n        speed = 2;", CASE_2), "2:11: help: insert ':'", 1),
    ("missing", "':' after default", program(CASE_1, "    default\n        speed = 1;"),
     "5:12: help: insert ':'", 1),
    ("missing", "'{' after the header", program(CASE_1, head="switch (command)"),
     "1:17: help: insert '{'", 1),
    ("missing", "the closing '}'", program(CASE_1, CASE_2, tail=""),
     "7:15: help: insert '}'", 1),
    ("missing", "')' in the header", program(CASE_1, head="switch (command {"),
     "1:16: help: insert ')'", 1),
    ("missing", "'(' in the header", program(CASE_1, head="switch command) {"),
     "1:7: help: insert '('", 1),
    ("missing", "'=' in an assignment", program("    case 1:\n        speed 0;\n        break;"),
     "3:14: help: insert '='", 1),
    ("missing", "an operator between two operands",
     program("    case 1:\n        area = side 4;\n        break;"),
     "3:20: help: insert an operator", 1),
    ("missing", "a case number", program("    case :\n        speed = 0;"),
     "2:9: help: insert number", 1),
    # ---- extra or look-alike punctuation ----
    ("extra", "';' right after a label", program("    case 1: ;\n        speed = 0;"),
     "2:13: help: delete ';'", 1),
    ("extra", "a second ';'", program("    case 1:\n        speed = 0;;\n        break;"),
     "3:19: help: delete ';'", 1),
    ("extra", "';' after the header", program(CASE_1, head="switch (command); {"),
     "1:17: help: delete ';'", 1),
    ("extra", "';' for the ':' of a label", program("    case 1;\n        speed = 0;", CASE_2),
     "2:11: help: replace ';' with ':'", 1),
    ("extra", "':' for the ';' of a statement",
     program("    case 1:\n        speed = 0:\n        break;"), "3:18: help: replace ':' with ';'", 1),
    ("extra", "':' for the ';' of break", program("    case 1:\n        speed = 0;\n        break:", CASE_2),
     "4:14: help: replace ':' with ';'", 1),
    ("extra", "',' for ';'", program("    case 1:\n        speed = 0,\n        break;"),
     "3:18: help: replace ',' with ';'", 1),
    ("extra", "'.' for ';'", program("    case 1:\n        speed = 0.\n        break;"),
     "3:18: help: replace '.' with ';'", 1),
    ("extra", "parentheses for the braces", program(CASE_1, head="switch (command) (", tail=")"),
     "1:18: help: replace '(' with '{'", 2),
    ("extra", "'===' for '=='",
     program("    case 1:\n        same = speed === 0;\n        break;"),
     "3:24: help: delete '='", 1),
    ("extra", "':=' for '='", program("    case 1:\n        speed := 0;\n        break;"),
     "3:15: help: delete ':'", 1),
    # ---- statements of C ----
    ("C statement", "return with a value", program("    case 1:\n        return speed;"),
     "3:9: help: delete identifier \"return\"", 1),
    ("C statement", "goto", program("    case 1:\n        goto done;"),
     "3:9: help: delete identifier \"goto\"", 1),
    ("C statement", "a declaration", program("    case 1:\n        int limit = 10;\n        break;"),
     "3:9: help: delete identifier \"int\"", 1),
    ("C statement", "return of an expression", program("    case 1:\n        return speed + 1;"),
     "3:9: help: delete identifier \"return\"", 1),
    # ---- misspelt and capitalised keywords ----
    ("keyword", "defualt", program(CASE_1, "    defualt:\n        speed = 1;"),
     "5:5: help: replace identifier \"defualt\" with \"default\"", 1),
    ("keyword", "deafult", program(CASE_1, "    deafult:\n        speed = 1;"),
     "5:5: help: replace identifier \"deafult\" with \"default\"", 1),
    ("keyword", "Default", program(CASE_1, "    Default:\n        speed = 1;"),
     "5:5: help: replace identifier \"Default\" with \"default\"", 1),
    ("keyword", "Case on a later label", program(CASE_1, "    Case 2:\n        speed = 0;"),
     "5:5: help: replace identifier \"Case\" with \"case\"", 1),
    ("keyword", "CASE on the first label", program("    CASE 1:\n        speed = 0;"),
     "2:5: help: replace identifier \"CASE\" with \"case\"", 1),
    ("keyword", "cas", program(CASE_1, "    cas 2:\n        speed = 0;"),
     "5:5: help: replace identifier \"cas\" with \"case\"", 1),
    ("keyword", "Switch", program(CASE_1, head="Switch (command) {"),
     "1:1: help: replace identifier \"Switch\" with \"switch\"", 1),
    ("keyword", "swich", program(CASE_1, head="swich (command) {"),
     "1:1: help: replace identifier \"swich\" with \"switch\"", 1),
    ("keyword", "SWITCH", program(CASE_1, head="SWITCH (command) {"),
     "1:1: help: replace identifier \"SWITCH\" with \"switch\"", 1),
    # "brake;" is the cheaper repair; a note says what it is.
    ("keyword", "brake before a label", program("    case 1:\n        speed = 0;\n        brake\n    case 2:\n        speed = 1;"),
     "4:14: help: insert ';'", 1),
    # ---- operators the language lacks ----
    ("operator", "'&' for \"&&\"", program("    case 1:\n        on = a & b;"),
     "3:16: help: replace '&' with \"&&\"", 1),
    ("operator", "'|' for \"||\"", program("    case 1:\n        on = a | b;"),
     "3:16: help: replace '|' with \"||\"", 1),
    ("operator", "'!' before an operand", program("    case 1:\n        on = !done;"),
     "3:14: help: delete '!'", 1),
    ("operator", "a negative number", program("    case 1:\n        speed = -1;"),
     "3:16: help: insert number", 1),
    ("operator", "a negated variable", program("    case 1:\n        dx = -dx;"),
     "3:13: help: insert number", 1),
    ("operator", "parentheses in an expression", program("    case 1:\n        a = (b + c) * 2;"),
     "3:13: help: delete '('", 2),
    # ---- labels ----
    ("label", "a negative case number", program("    case -1:\n        speed = 0;"),
     "2:10: help: delete '-'", 1),
    ("label", "a name for the case number", program("    case up:\n        speed = 0;"),
     "2:10: help: replace identifier \"up\" with number", 1),
    ("label", "a second default clause",
     program(CASE_1, "    default:\n        speed = 1;", "    default:\n        speed = 2;"),
     "7:5: help: delete \"default\" and ':'", 1),
    ("label", "':' missing, the statement on the same line", program(CASE_1, "    case 2 speed = 0;"),
     "5:11: help: insert ':'", 1),
    ("label", "an expression in the header", program(CASE_1, head="switch (command + 1) {"),
     "1:17: help: delete '+' and number 1", 1),
    ("label", "a number in the header", program(CASE_1, head="switch (1) {"),
     "1:9: help: replace number 1 with identifier", 1),
    # ---- comments ----
    ("comment", "a line comment after a statement",
     program("    case 1:\n        speed = 0; // stop\n        break;"), "3:20: help: delete the comment", 1),
    ("comment", "a block comment before a statement",
     program("    case 1:\n        /* stop */ speed = 0;\n        break;"), "3:9: help: delete the comment", 1),
    ("comment", "a comment on a line of its own",
     program("    case 1:\n        // stop the motor\n        speed = 0;"), "3:9: help: delete the comment", 1),
    ("comment", "a comment before the statement",
     "// the motor's commands\n" + program(CASE_1), "1:1: help: delete the comment", 1),
    ("comment", "a comment where the ';' belongs",
     program("    case 1:\n        speed = 0 // stop\n        break;"),
     "3:19: help: replace the comment with ';'", 1),
    ("comment", "a comment after a label", program("    case 1: // first\n        speed = 0;"),
     "2:13: help: delete the comment", 1),
    # ---- bytes ----
    ("bytes", "CRLF line ends", program(CASE_1).replace("\n", "\r\n"), "1:19: help: delete '\\r'", 4),
    # ---- several mistakes far apart: each one counted once ----
    ("several", "two far apart",
     program("    case 1:\n        speed = speed + 1\n        break;", CASE_2,
             "    default:\n        speed = 1:"), "3:26: help: insert ';'", 2),
    ("several", "three far apart",
     program("    case 1\n        speed = 2;\n        break;", "    case 2:\n        return speed;",
             "    defualt:\n        speed = 1;"), "2:11: help: insert ':'", 3),
    ("several", "a comment and a missing ';'",
     program("    case 1:\n        speed = 0; // stop\n        break;", "    case 2:\n        speed = 1\n        break;"),
     "3:20: help: delete the comment", 2),
]

# (kind, case, accepted file, warning that must be among the lines)
WARNINGS = [
    ("keyword", "brake", program("    case 1:\n        speed = 0;\n        brake;"),
     "in.txt:4:9: warning: \"brake\" is an identifier, so this statement does nothing; did you mean \"break\"?"),
    ("keyword", "braek", program("    case 1:\n        braek;"),
     "in.txt:3:9: warning: \"braek\" is an identifier, so this statement does nothing; did you mean \"break\"?"),
    ("keyword", "BREAK", program("    case 1:\n        BREAK;"),
     "in.txt:3:9: warning: \"BREAK\" is an identifier, so this statement does nothing; did you mean \"break\"?"),
    ("C statement", "continue", program("    case 1:\n        continue;"),
     "in.txt:3:9: warning: \"continue\" is an identifier here, and the language has no such statement: this statement does nothing"),
    ("C statement", "return alone", program("    case 1:\n        speed = 0;\n        return;"),
     "in.txt:4:9: warning: \"return\" is an identifier here, and the language has no such statement: this statement does nothing"),
    ("no effect", "a sum dropped", program("    case 1:\n        speed + 1;"),
     "in.txt:3:9: warning: this statement has no effect: its value is computed and dropped"),
    ("no effect", "'==' for '='", program("    case 1:\n        speed == 0;"),
     "in.txt:3:9: warning: this statement has no effect: '==' compares, '=' assigns"),
    ("after", "a second '}'", program(CASE_1) + "}\n",
     "in.txt:6:1: warning: text after the statement's closing '}' is not read"),
    ("after", "a second statement", program(CASE_1) + "speed = 0;\n",
     "in.txt:6:1: warning: text after the statement's closing '}' is not read"),
    ("after", "text right after the brace", "switch (x) { case 1: a = 1; };\n",
     "in.txt:1:30: warning: text after the statement's closing '}' is not read"),
]

# (kind, case, rejected file, note that must be among the lines)
NOTES = [
    ("operator", "x++", program("    case 1:\n        speed++;"),
     "in.txt:3:14: note: there is no \"++\": write x = x + 1"),
    ("operator", "x--", program("    case 1:\n        speed--;"),
     "in.txt:3:14: note: there is no \"--\": write x = x - 1"),
    ("operator", "x += 2", program("    case 1:\n        speed += 2;"),
     "in.txt:3:15: note: there is no \"+=\": write x = x + y"),
    ("operator", "x *= 2", program("    case 1:\n        speed *= 2;"),
     "in.txt:3:15: note: there is no \"*=\": write x = x * y"),
    ("operator", "a % b", program("    case 1:\n        rest = a % b;"),
     "in.txt:3:18: note: there is no '%' operator: the operators are + - * / < > <= >= == != || &&"),
    ("operator", "an array element", program("    case 1:\n        a[1] = 0;"),
     "in.txt:3:10: note: there are no arrays: '[' and ']' belong to no token"),
    ("operator", "a call", program("    case 1:\n        stop(motor);"),
     "in.txt:3:13: note: there are no function calls: a statement is \"break;\" or an expression of identifiers, numbers and operators"),
    ("keyword", "brake", program("    case 1:\n        speed = 0;\n        brake\n    case 2:\n        speed = 1;"),
     "in.txt:4:9: note: \"brake\" is an identifier: did you mean \"break\"?"),
    ("keyword", "case glued to its number", program(CASE_1, "    case2:\n        speed = 0;"),
     "in.txt:5:5: note: \"case2\" is one identifier: write a blank between \"case\" and its number"),
    ("label", "two numbers in a label", program("    case 6, 7:\n        speed = 0;"),
     "in.txt:2:11: note: a case label holds one number: write one label for each value, each with its statements"),
    ("label", "an empty clause", program("    case 1:\n    case 2:\n        speed = 0;"),
     "in.txt:3:5: note: a case label needs a statement before the next label: labels cannot share one clause here"),
    ("label", "default before a case", program("    default:\n        speed = 1;", CASE_2),
     "in.txt:4:5: note: the default clause comes last and once: no case or default clause follows it"),
    ("label", "a character label", program("    case 'a':\n        speed = 0;"),
     "in.txt:2:10: note: there are no character or string literals: a case label is a number"),
    ("C statement", "if", program("    case 1:\n        if (speed > 10) speed = 10;"),
     "in.txt:3:9: note: \"if\" is an identifier here, and the language has no such statement: a statement is \"break;\" or an expression and ';'"),
    ("C statement", "while", program("    case 1:\n        while (speed) speed = speed - 1;"),
     "in.txt:3:9: note: \"while\" is an identifier here, and the language has no such statement: a statement is \"break;\" or an expression and ';'"),
    ("C statement", "a nested switch", program("    case 1:\n        switch (mode) { case 1: break; }"),
     "in.txt:3:9: note: a clause holds break and expression statements only: a switch statement cannot stand inside another"),
    ("name", "an underscore", program("    case 1:\n        max_speed = 1;"),
     "in.txt:3:12: note: names are letters and digits only; the underscore is not a letter"),
    ("bytes", "CRLF", program(CASE_1).replace("\n", "\r\n"),
     "in.txt:1:19: note: a carriage return, as from CRLF line ends, is not whitespace here; convert the file first (tr -d '\\r')"),
]

# Inputs for the fuzz targets' corpora (fuzz/make_seeds.py).
SEEDS = ([contents for _, _, contents, _, _ in FIRST_HELP]
         + [contents for _, _, contents, _ in WARNINGS + NOTES])


def first_help(stderr):
    found = re.search(r"^in\.txt:(\d+:\d+: help: .*)$", stderr, flags=re.M)
    return found.group(1) if found else None


def error_count(stderr):
    found = re.search(r"^in\.txt: (\d+) errors?$", stderr, flags=re.M)
    return int(found.group(1)) if found else None


class Learners(ProgramTest):
    def test_first_help_is_the_fix_meant(self):
        for kind, name, contents, help_line, errors in FIRST_HELP:
            with self.subTest(kind=kind, case=name):
                result = run("switch_checker", ["in.txt"], files={"in.txt": contents}, env=EXPLAIN)
                diagnostic = result.stderr.decode("latin-1")
                self.assertEqual(result.stdout, REJECTED, diagnostic)
                self.assertEqual((first_help(diagnostic), error_count(diagnostic)),
                                 (help_line, errors), diagnostic)

    def test_accepted_files_get_their_warning(self):
        for kind, name, contents, warning in WARNINGS:
            with self.subTest(kind=kind, case=name):
                result = run("switch_checker", ["in.txt"], files={"in.txt": contents}, env=EXPLAIN)
                self.assertEqual((result.stdout, result.status), (ACCEPTED, 0))
                self.assertIn(warning, result.stderr.decode("latin-1").splitlines())
                # The plain run says nothing of it.
                self.assertRun(run("switch_checker", ["in.txt"], files={"in.txt": contents}),
                               ACCEPTED, "", 0)

    def test_mistakes_get_their_note(self):
        for kind, name, contents, note in NOTES:
            with self.subTest(kind=kind, case=name):
                result = run("switch_checker", ["in.txt"], files={"in.txt": contents}, env=EXPLAIN)
                self.assertEqual(result.stdout, REJECTED)
                self.assertIn(note, result.stderr.decode("latin-1").splitlines())


if __name__ == "__main__":
    main()
