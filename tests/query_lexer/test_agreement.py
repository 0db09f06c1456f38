"""query_lexer and ddl_lexer share their vocabulary of table definitions:
for a line that uses only that vocabulary, both must list the same token
lines. ddl_lexer reads the line from "test.txt", query_lexer from standard
input; query_lexer's prompt line is set aside before comparing."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import ProgramTest, lines, main, run  # noqa: E402
from listers import PROMPT  # noqa: E402

# One line each (query_lexer reads one), without NUL, *, < or the query words.
SHARED_LINES = [
    # table definitions
    "CREATE GLOBAL TEMPORARY TABLE t1 (id INTEGER NOT NULL, name VARCHAR(20))\n",
    "CREATE LOCAL TEMPORARY TABLE t (d DATE, h TIME, n NUMERIC(10, 2), f FLOAT, r REAL, c CHAR(1))"
    " ON COMMIT DELETE ROWS;\n",
    ") ON COMMIT PRESERVE ROWS;",
    "FOREIGN KEY (a) REFERENCES b(c) ON DELETE CASCADE ON UPDATE SET NULL\n",
    "id INTEGER UNIQUE PRIMARY KEY ON DELETE SET DEFAULT ON UPDATE NO ACTION\n",
    # keywords as parts of longer words, and in other letter cases
    "CREATED DATE1 VARCHAR2 TIMESTAMP GLOBAL_TEMP ONCOMMIT create Table\n",
    "NOT SET KEY NULL ON NO DEFAULT ACTION DELETE\n",
    # two-word keywords: one space only, and backing up from a partial one
    "ON  DELETE ON\tCOMMIT NOT NULLABLE PRIMARY KEYS ON COMMITTED SET DEFAULTS\n",
    "ON COMMENT NO ACTIO PRIMARY KE FOREIGN KEY1 ON D( SET NUL\n",
    "ON COMMI",
    # identifiers, numbers and single bytes
    "_x __ _1 20abc 007 3.14 -5 x=1.5e3 'abc' -- (,;)\n",
    " \t \t\t  \n",
    "\r\n",
    "\x0b\x0c\x01\x7f\n",
    "\x80\xc3\xa9\xff ON \x80\n",
    "",
]


# The typed lines above, for the fuzz corpus (fuzz/make_seeds.py).
SEEDS = SHARED_LINES

class Agreement(ProgramTest):
    def test_same_token_lines(self):
        for text in SHARED_LINES:
            with self.subTest(text=text):
                ddl = run("ddl_lexer", files={"test.txt": text})
                query = run("query_lexer", stdin=text)
                self.assertEqual((ddl.stderr, ddl.status), (b"", 0))
                self.assertEqual((query.stderr, query.status), (b"", 0))
                self.assertTrue(query.stdout.startswith(lines(PROMPT)), query.stdout)
                self.assertEqual(query.stdout[len(lines(PROMPT)):], ddl.stdout)


if __name__ == "__main__":
    main()
