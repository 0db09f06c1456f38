"""The behaviour tables of one program (tests/PROGRAM/test_*.py), run as
they are against the native program, and every run that the playground can
state in the program's own terms run again through the page's interface,
compared byte for byte: stdout, stderr and status.

The page's terms: ddl_lexer with test.txt (or none) in its folder,
switch_checker with the one file named on its command line (or a missing
one), query_lexer with its standard input, const_fold with files in its
folder (the table that CONST_FOLD_TABLE names); and for each, the
environment. Runs that need more (a terminal, a pipe held
open, a closed stdout, other arguments) stay native only.

usage: test_tables.py PROGRAM
"""
import collections
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import harness  # noqa: E402
from browser import Browser  # noqa: E402

PROGRAM = sys.argv[1]
native_execute = harness.execute
browser = None
tally = collections.Counter()


# The fields of a harness.Run that the page's terms have room for; a run
# that gives any other one a value of its own (a terminal, a closed or full
# stdout, a folder set up by hand, a program name...) stays native only.
# The page's files hold their bytes as they stand, as a POSIX system's do:
# a run for text-mode reading (text_mode_aware) is one of its runs too.
PAGE_FIELDS = ("name", "args", "files", "stdin", "env", "timeout", "text_mode_aware")


def page_terms(run):
    """The page's run of `run`, as (input, file, more files), or None if
    the page cannot state it."""
    if run != harness.Run(**{field: getattr(run, field) for field in PAGE_FIELDS}):
        return None
    name, args, files, stdin = run.name, list(run.args), run.files or {}, run.stdin
    if name == "ddl_lexer" and not args and set(files) <= {"test.txt"} and not stdin:
        return files.get("test.txt"), None, {}
    if (name == "switch_checker" and len(args) == 1 and set(files) <= {args[0]} and args[0]
            and "/" not in args[0] and not stdin):
        return files.get(args[0]), args[0], {}
    if name == "query_lexer" and not args and not files:
        return stdin, None, {}
    if name == "const_fold" and not args and not stdin and not any("/" in f for f in files):
        return None, None, files
    return None


def compared_execute(run):
    """harness.execute, and the same run again in the page where the page
    can state it, compared byte for byte."""
    result = native_execute(run)
    terms = page_terms(run)
    if terms is None:
        tally["native only"] += 1
        return result
    data, file, files = terms
    data = None if data is None else harness.raw(data)
    got = browser.run(run.name, data, env=run.env, file=file,
                      files={name: harness.raw(contents) for name, contents in files.items()})
    tally["compared"] += 1
    expected = (result.stdout, result.stderr, result.status)
    if got != expected:
        raise AssertionError(
            "the page and the native program differ on %s %r (input %r, env %r)\n"
            "  native: %r\n  page:   %r" % (run.name, file, (data or b"")[:300], run.env,
                                            tuple(x[:1000] if isinstance(x, bytes) else x for x in expected),
                                            tuple(x[:1000] if isinstance(x, bytes) else x for x in got)))
    return result


def load_tables():
    suite = unittest.TestSuite()
    for module in harness.test_modules(PROGRAM):
        suite.addTests(unittest.defaultTestLoader.loadTestsFromModule(module))
    return suite


def main():
    global browser
    # Every run of the tables goes through harness.execute.
    harness.execute = compared_execute
    suite = load_tables()
    browser = Browser()
    try:
        browser.open()
        outcome = unittest.TextTestRunner(verbosity=1).run(suite)
    finally:
        browser.close()
    print("%s: %d runs compared with the page, %d native only"
          % (PROGRAM, tally["compared"], tally["native only"]))
    if tally["compared"] == 0:
        print("no run of %s reached the page" % PROGRAM)
        return 1
    return 0 if outcome.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
