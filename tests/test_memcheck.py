"""Every program under valgrind's memcheck on representative inputs: no
invalid read or write, no use of uninitialised values, nothing lost, and
nothing left allocated at exit but the scanner's buffer (its buffer stack,
its buffer record and the buffer itself: three blocks). switch_checker's
acceptance ends the process inside the parser, which leaves the open input
file and, where it grew, the parser's stack to the process exit as well."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import ProgramTest, main, run  # noqa: E402

VALGRIND = os.environ.get("VALGRIND", "valgrind")
DDL = ("CREATE GLOBAL TEMPORARY TABLE t1 (id INTEGER NOT NULL, name VARCHAR(20))\n"
       "ON COMMIT PRESERVE ROWS; ON COMMENT PRIMARY KE \x00\x80\xff\r\n" + "x" * 40000)

# (case, program, run arguments, blocks the program keeps at exit)
CASES = [
    ("ddl_lexer on a script", "ddl_lexer", {"files": {"test.txt": DDL}}, 3),
    ("ddl_lexer without test.txt", "ddl_lexer", {}, 0),
    ("switch_checker accepting", "switch_checker",
     {"args": ["in.txt"], "files": {"in.txt": "switch (x) { case 1: a = b + 1; break; default: c = d; } \x00"}}, 3 + 1),
    ("switch_checker rejecting", "switch_checker",
     {"args": ["in.txt"], "files": {"in.txt": "switch (x) { case 1: a = b + ; }"}}, 3),
    ("switch_checker with its stack grown", "switch_checker",
     {"args": ["in.txt"], "files": {"in.txt": "switch (x) { case 1: " + "a = " * 3000 + "1; }"}}, 3 + 1 + 1),
    ("switch_checker with its stack exhausted", "switch_checker",
     {"args": ["in.txt"], "files": {"in.txt": "switch (x) { case 1: " + "a = " * 6000 + "1; }"}}, 3),
    ("switch_checker without its file", "switch_checker", {"args": ["missing.txt"]}, 0),
    ("query_lexer on a query", "query_lexer", {"stdin": "SELECT * FROM t WHERE a < 10; ON COMMENT \x80\r\n"}, 3),
    ("query_lexer on a line too long", "query_lexer", {"stdin": "x" * 1500 + "\n"}, 3),
    ("query_lexer on empty input", "query_lexer", {}, 3),
    ("const_fold", "const_fold", {}, 0),
]


class Memcheck(ProgramTest):
    def test_programs(self):
        wrapper = [VALGRIND, "--error-exitcode=99", "--leak-check=full",
                   "--show-leak-kinds=all", "--errors-for-leak-kinds=definite,indirect,possible"]
        for name, prog, kwargs, kept in CASES:
            with self.subTest(name):
                result = run(prog, wrapper=wrapper, **kwargs)
                report = result.stderr.decode("latin-1")
                self.assertNotEqual(result.status, 99, report)
                self.assertIn("ERROR SUMMARY: 0 errors", report)
                reachable = re.search(r"still reachable: [\d,]+ bytes in ([\d,]+) blocks", report)
                blocks = int(reachable.group(1).replace(",", "")) if reachable else 0
                self.assertEqual(blocks, kept, report)


if __name__ == "__main__":
    main()
