"""Every program under valgrind's memcheck on representative inputs: no
invalid read or write, no use of uninitialised values, and nothing
definitely, indirectly or possibly lost. Blocks still reachable at exit
(the scanner's buffers, the parser's grown stack, an open file) are
allowed: how many there are is up to flex, bison and the C library."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import ProgramTest, main, run  # noqa: E402

VALGRIND = os.environ.get("VALGRIND", "valgrind")
DDL = ("CREATE GLOBAL TEMPORARY TABLE t1 (id INTEGER NOT NULL, name VARCHAR(20))\n"
       "ON COMMIT PRESERVE ROWS; ON COMMENT PRIMARY KE \x00\x80\xff\r\n" + "x" * 40000)

# (case, program, run arguments)
CASES = [
    ("ddl_lexer on a script", "ddl_lexer", {"files": {"test.txt": DDL}}),
    ("ddl_lexer without test.txt", "ddl_lexer", {}),
    ("switch_checker accepting", "switch_checker",
     {"args": ["in.txt"], "files": {"in.txt": "switch (x) { case 1: a = b + 1; break; default: c = d; } \x00"}}),
    ("switch_checker rejecting", "switch_checker",
     {"args": ["in.txt"], "files": {"in.txt": "switch (x) { case 1: a = b + ; }"}}),
    ("switch_checker with its stack grown", "switch_checker",
     {"args": ["in.txt"], "files": {"in.txt": "switch (x) { case 1: " + "a = " * 3000 + "1; }"}}),
    ("switch_checker with its stack exhausted", "switch_checker",
     {"args": ["in.txt"], "files": {"in.txt": "switch (x) { case 1: " + "a = " * 6000 + "1; }"}}),
    ("switch_checker without its file", "switch_checker", {"args": ["missing.txt"]}),
    ("switch_checker explaining a rejection, with its trace", "switch_checker",
     {"args": ["in.txt"], "env": {"SWITCH_CHECKER_EXPLAIN": "1", "SWITCH_CHECKER_TRACE": "1"},
      "files": {"in.txt": "switch (x) {\r\n case 1: a = b + 1; }"}}),
    ("switch_checker explaining an exhausted stack", "switch_checker",
     {"args": ["in.txt"], "env": {"SWITCH_CHECKER_EXPLAIN": "1"},
      "files": {"in.txt": "switch (x) { case 1: " + "a = " * 6000 + "1; }"}}),
    ("query_lexer on a query", "query_lexer", {"stdin": "SELECT * FROM t WHERE a < 10; ON COMMENT \x80\r\n"}),
    ("query_lexer on a line too long", "query_lexer", {"stdin": "x" * 1500 + "\n"}),
    ("query_lexer on empty input", "query_lexer", {}),
    ("const_fold", "const_fold", {}),
    ("const_fold explaining a table of its own", "const_fold",
     {"env": {"CONST_FOLD_TABLE": "t.txt", "CONST_FOLD_EXPLAIN": "1"},
      "files": {"t.txt": "+ 1 1 a\r\n* a 2 b\n/ 5 0 c\n* 999999999 999999999 d\n% 1 2 e"}}),
    ("const_fold refusing a bad table", "const_fold",
     {"env": {"CONST_FOLD_TABLE": "t.txt"}, "files": {"t.txt": "+ 1\n\x00" + "x" * 40000}}),
]


class Memcheck(ProgramTest):
    def test_programs(self):
        wrapper = [VALGRIND, "--error-exitcode=99", "--leak-check=full",
                   "--show-leak-kinds=all", "--errors-for-leak-kinds=definite,indirect,possible"]
        for name, prog, kwargs in CASES:
            with self.subTest(name):
                result = run(prog, wrapper=wrapper, **kwargs)
                report = result.stderr.decode("latin-1")
                self.assertNotEqual(result.status, 99, report)
                self.assertIn("ERROR SUMMARY: 0 errors", report)


if __name__ == "__main__":
    main()
