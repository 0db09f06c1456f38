"""Sizes and limits read from the sources that set them, for the tests that
cross them: a test built on one of these moves with it when it changes,
instead of going on testing a boundary the program no longer has.

A size is written as an integer expression (`1 << 16`, `64 * 1024`) whose
names are constants defined in the sources (`#define NAME ...`, `NAME = ...`
in a declaration or an enum); a name is looked up in the file that uses it
first, then in the other sources of common/ and of the program folders. A
size that cannot be found fails the test with the place it was looked for:
the test is then told where the size went, never left on a stale figure.
"""
import ast
import glob
import os
import re

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
FOLDERS = ("common", "ddl_lexer", "query_lexer", "switch_checker", "const_fold")


def _text(path):
    with open(os.path.join(SOURCE_DIR, path), encoding="utf-8") as f:
        # Comments hold figures too (the 64 KiB of a remark): leave them out.
        return re.sub(r"/\*.*?\*/|//[^\n]*", " ", f.read(), flags=re.S)


def _sources(first):
    yield first
    for folder in FOLDERS:
        for path in sorted(glob.glob(os.path.join(SOURCE_DIR, folder, "*.[ch]*"))):
            path = os.path.relpath(path, SOURCE_DIR)
            if path != first:
                yield path


def _definition(name, path):
    pattern = re.compile(r"#\s*define\s+%s\s+([^\n]+)|\b%s\s*=\s*([^;,}\n]+)" % (name, name))
    for source in _sources(path):
        found = pattern.search(_text(source))
        if found:
            return (found.group(1) or found.group(2)).strip(), source
    raise AssertionError("no definition of %s in %s or the other sources" % (name, path))


_OPERATORS = {ast.LShift: lambda a, b: a << b, ast.Mult: lambda a, b: a * b,
              ast.Add: lambda a, b: a + b, ast.Sub: lambda a, b: a - b,
              ast.FloorDiv: lambda a, b: a // b}


def _value(expression, path, depth=0):
    """The value of C integer expression `expression`, written in `path`."""
    if depth > 10:
        raise AssertionError("%s: %s does not come to a number" % (path, expression))
    # C's integer suffixes (64L, 1u << 20) and the division of integers.
    python = re.sub(r"\b(\d+)[uUlL]+\b", r"\1", expression).replace("/", "//")

    def evaluate(node):
        if isinstance(node, ast.Expression):
            return evaluate(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, int):
            return node.value
        if isinstance(node, ast.BinOp) and type(node.op) in _OPERATORS:
            return _OPERATORS[type(node.op)](evaluate(node.left), evaluate(node.right))
        if isinstance(node, ast.Name):
            definition, where = _definition(node.id, path)
            return _value(definition, where, depth + 1)
        raise AssertionError("%s: cannot read the size %r" % (path, expression))
    try:
        return evaluate(ast.parse(python, mode="eval"))
    except SyntaxError:
        raise AssertionError("%s: cannot read the size %r" % (path, expression))


def array_size(path, array):
    """The number of elements that array `array` is declared with in the
    source `path` (relative to the repository), or in the sources of the
    folder `path`, where every declaration of it must give the same size:
    a declaration of a type of characters or integers."""
    if os.path.isdir(os.path.join(SOURCE_DIR, path)):
        files = sorted(os.path.relpath(f, SOURCE_DIR)
                       for f in glob.glob(os.path.join(SOURCE_DIR, path, "*.[ch]*")))
    else:
        files = [path]
    declaration = re.compile(r"\b(?:char|short|int|long|[a-z_]+_t)\s+%s\s*\[([^\]]+)\]"
                             % re.escape(array))
    sizes = {(_value(size, source), source) for source in files
             for size in declaration.findall(_text(source))}
    if len({size for size, _ in sizes}) != 1:
        raise AssertionError("the array %s is declared %s in %s: tell the test where its"
                             " size is" % (array, "with several sizes" if sizes else "no longer",
                                           path))
    return sizes.pop()[0]


def constant(path, name):
    """The value of the constant `name` that `path` uses (defined there or in
    another source)."""
    if not re.search(r"\b%s\b" % re.escape(name), _text(path)):
        raise AssertionError("%s no longer uses %s: tell the test where that value went"
                             % (path, name))
    definition, where = _definition(name, path)
    return _value(definition, where)
