"""The behaviour tables of one program (tests/PROGRAM/test_*.py), run as
they are against the native program, and every run that the playground can
state in the program's own terms run again through the page's interface,
compared byte for byte: stdout, stderr and status.

The page's terms: ddl_lexer with test.txt (or none) in its folder,
switch_checker with the one file named on its command line (or a missing
one), query_lexer with its standard input, const_fold with nothing; and
for each, the environment. Runs that need more (a terminal, a pipe held
open, a closed stdout, other arguments) stay native only.

usage: test_tables.py PROGRAM
"""
import collections
import glob
import importlib
import inspect
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
import harness  # noqa: E402
from browser import Browser  # noqa: E402

PROGRAM = sys.argv[1]
native_run = harness.run
browser = None
tally = collections.Counter()


# The arguments of harness.run that the page's terms have room for; any
# other one given a value of its own (a terminal, a closed or full stdout, a
# folder set up by hand, a program name...) keeps the run native only.
PAGE_ARGUMENTS = {"name", "args", "files", "stdin", "env", "timeout"}


def page_terms(*args, **kwargs):
    """The page's run of this call of harness.run, as (input, file), or
    None if the page cannot state it."""
    signature = inspect.signature(native_run)
    call = signature.bind(*args, **kwargs)
    call.apply_defaults()
    given = call.arguments
    for key, value in given.items():
        if key not in PAGE_ARGUMENTS and value != signature.parameters[key].default:
            return None
    name, files, stdin = given["name"], given["files"] or {}, given["stdin"]
    args = list(given["args"])
    if name == "ddl_lexer" and not args and set(files) <= {"test.txt"} and not stdin:
        return files.get("test.txt"), None
    if (name == "switch_checker" and len(args) == 1 and set(files) <= {args[0]} and args[0]
            and "/" not in args[0] and not stdin):
        return files.get(args[0]), args[0]
    if name == "query_lexer" and not args and not files:
        return stdin, None
    if name == "const_fold" and not args and not files and not stdin:
        return None, None
    return None


def compared_run(name, *args, **kwargs):
    result = native_run(name, *args, **kwargs)
    terms = page_terms(name, *args, **kwargs)
    if terms is None:
        tally["native only"] += 1
        return result
    data, file = terms
    data = None if data is None else harness.raw(data)
    env = kwargs.get("env")
    got = browser.run(name, data, env=env, file=file)
    tally["compared"] += 1
    expected = (result.stdout, result.stderr, result.status)
    if got != expected:
        raise AssertionError(
            "the page and the native program differ on %s %r (input %r, env %r)\n"
            "  native: %r\n  page:   %r" % (name, file, (data or b"")[:300], env,
                                            tuple(x[:1000] if isinstance(x, bytes) else x for x in expected),
                                            tuple(x[:1000] if isinstance(x, bytes) else x for x in got)))
    return result


def load_tables():
    suite = unittest.TestSuite()
    folder = os.path.join(HERE, "..", PROGRAM)
    sys.path.insert(0, folder)
    for path in sorted(glob.glob(os.path.join(folder, "test_*.py"))):
        module = importlib.import_module(os.path.basename(path)[:-len(".py")])
        suite.addTests(unittest.defaultTestLoader.loadTestsFromModule(module))
    return suite


def main():
    global browser
    # The test modules take `run` from harness when they are imported.
    harness.run = compared_run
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
