#!/usr/bin/env python3
"""Writes large, realistic benchmark inputs, the same bytes for the same seed.

    gen_inputs.py ddl    SIZE_MB OUT [--seed N]   SQL table definitions for ddl_lexer
    gen_inputs.py switch SIZE_MB OUT [--seed N]   one accepted switch statement
    gen_inputs.py ddl-blanks    ...               the same, mostly blanks: every
    gen_inputs.py switch-blanks ...               blank becomes a run of them

The DDL script holds every keyword, the two-word keywords, begun-but-unfinished
two-word keywords that make the scanner back up ("ON COMMENT", "NO ACTIO"),
words that only start like a keyword (CREATED, DATE1), lower-case names,
numbers, punctuation, tabs and a few bytes that are OTHER tokens.

The switch statement has many case clauses and long expressions that use all
twelve binary operators. Assignment chains stay short: every open "a =" stays
on the parser's stack, which holds at most 10000 entries.

A pool of distinct pieces is made first and then drawn from at random, so that
100 MB take seconds, not minutes.

In the blank-heavy kinds every space of the pieces becomes a run of blanks
(spaces and tabs; for the switch statement newlines too): mostly a few bytes,
some of a few hundred, and one in twenty of up to 64 KiB, so that blanks are
over 99 % of the bytes and the longest runs outgrow the scanners' first
buffer.
"""
import argparse
import random

POOL = 4000


def name(rng):
    """A column or table name: mostly lower case, some upper case words that
    only begin like a keyword, some with digits and underscores."""
    kind = rng.random()
    if kind < 0.55:
        stem = rng.choice(["id", "name", "price", "qty", "created_at", "owner",
                           "total", "status", "code", "amount", "note", "city",
                           "customer", "order_line", "_tmp", "x", "payload"])
        return stem + (str(rng.randrange(100)) if rng.random() < 0.4 else "")
    if kind < 0.75:
        return rng.choice(["CREATED", "DATE1", "VARCHAR2", "TIMESTAMP",
                           "GLOBAL_TEMP", "ONCOMMIT", "Create", "Table",
                           "KEYS", "NULLS", "ROWID", "REAL_VALUE", "CHARSET"])
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_"
    first = rng.choice(letters)
    rest = "".join(rng.choice(letters + "0123456789")
                   for _ in range(rng.randrange(1, 14)))
    return first + rest


def column_type(rng):
    sized = rng.choice(["VARCHAR", "CHAR", "NUMERIC"])
    return rng.choice([
        "INTEGER", "FLOAT", "REAL", "DATE", "TIME",
        "%s(%d)" % (sized, rng.randrange(1, 4000)),
        "NUMERIC(%d, %d)" % (rng.randrange(1, 38), rng.randrange(0, 10)),
    ])


def action(rng):
    return rng.choice(["CASCADE", "SET NULL", "SET DEFAULT", "NO ACTION"])


def column(rng):
    parts = [name(rng), column_type(rng)]
    for _ in range(rng.randrange(3)):
        parts.append(rng.choice([
            "NOT NULL", "UNIQUE", "PRIMARY KEY",
            "REFERENCES %s(%s)" % (name(rng), name(rng)),
            "REFERENCES %s(%s) ON DELETE %s" % (name(rng), name(rng), action(rng)),
            "DEFAULT %d" % rng.randrange(100000),
            "DEFAULT 0%d.%d" % (rng.randrange(10), rng.randrange(100)),
        ]))
    return " ".join(parts)


def table_constraint(rng):
    cols = ", ".join(name(rng) for _ in range(rng.randrange(1, 4)))
    return rng.choice([
        "PRIMARY KEY (%s)" % cols,
        "UNIQUE (%s)" % cols,
        "FOREIGN KEY (%s) REFERENCES %s(%s) ON DELETE %s ON UPDATE %s"
        % (cols, name(rng), cols, action(rng), action(rng)),
    ])


def unfinished(rng):
    """Text where a two-word keyword begins but does not complete, or where
    its words are not joined by exactly one space."""
    return rng.choice([
        "ON COMMENT", "NO ACTIO", "PRIMARY KE", "ON D(", "NOT NULLABLE",
        "SET DEFAULTS", "ON COMMITTED", "FOREIGN KEYS", "ON  DELETE",
        "ON\tUPDATE", "SET NUL", "NOT NUL1", "ON UPD_x", "NO ACTIONS",
    ])


def ddl_statement(rng):
    head = "CREATE"
    if rng.random() < 0.3:
        head += " " + rng.choice(["GLOBAL", "LOCAL"]) + " TEMPORARY"
    lines = [head + " TABLE " + name(rng) + " ("]
    items = [column(rng) for _ in range(rng.randrange(2, 8))]
    items += [table_constraint(rng) for _ in range(rng.randrange(3))]
    if rng.random() < 0.2:
        items.append("-- " + unfinished(rng) + " " + name(rng) + " 'x' = 1.5e3")
    if rng.random() < 0.3:
        items.append(name(rng) + " " + unfinished(rng) + " " + column_type(rng))
    indent = "\t" if rng.random() < 0.3 else "    "
    lines += [indent + item + "," for item in items[:-1]] + [indent + items[-1]]
    tail = ")"
    if head != "CREATE":
        tail += " ON COMMIT " + rng.choice(["DELETE", "PRESERVE"]) + " ROWS"
    lines.append(tail + ";")
    if rng.random() < 0.1:
        lines.append(rng.choice(["\xe9t\xe9", "a\x00b", "x\r", "@#$%", "3.14"]))
    return "\n".join(lines) + "\n\n"


OPERATORS = ["+", "-", "*", "/", "<", ">", "<=", ">=", "==", "!=", "||", "&&"]


def operand(rng):
    if rng.random() < 0.35:
        return str(rng.randrange(1000))
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    word = rng.choice(letters) + "".join(
        rng.choice(letters + "0123456789") for _ in range(rng.randrange(8)))
    if word in ("switch", "case", "break", "default"):
        word += "1"
    # switch2, cases, breaks: identifiers that only begin like a keyword
    return word if rng.random() < 0.9 else rng.choice(["switch2", "cases", "breaks", "defaults"])


def expression(rng):
    terms = [operand(rng)]
    for _ in range(rng.randrange(1, 24)):
        terms.append(rng.choice(OPERATORS))
        terms.append(operand(rng))
    chain = rng.choice([0, 1, 1, 1, 2, 3])
    heads = " = ".join(("v%d" % rng.randrange(100)) for _ in range(chain))
    return (heads + " = " if heads else "") + " ".join(terms) + ";"


def case_clause(rng, label):
    sep = rng.choice([" ", "\n\t\t", "\n        "])
    body = [expression(rng) for _ in range(rng.randrange(1, 6))]
    if rng.random() < 0.8:
        body.append("break;")
    return "\tcase %d:%s%s\n" % (label, sep, sep.join(body))


def blank_run(rng, blanks):
    """A run of blanks drawn from `blanks`, of a length as the docstring says."""
    kind = rng.random()
    length = (rng.randrange(1, 9) if kind < 0.7 else rng.randrange(9, 400) if kind < 0.95
              else rng.randrange(400, 1 << 16))
    pattern = "".join(rng.choice(blanks) for _ in range(8))
    return (pattern * (length // 8 + 1))[:length]


TWO_WORD_KEYWORDS = ("ON COMMIT", "FOREIGN KEY", "ON UPDATE", "ON DELETE", "NOT NULL",
                     "PRIMARY KEY", "SET NULL", "SET DEFAULT", "NO ACTION")


def with_blank_runs(rng, piece, blanks, kept=TWO_WORD_KEYWORDS):
    """`piece` with every space turned into a run of blanks, but for the
    space in each text of `kept` (a two-word keyword: its tokens stay)."""
    for keyword in kept:
        piece = piece.replace(keyword, keyword.replace(" ", "\x01"))
    parts = piece.split(" ")
    runs = [blank_run(rng, blanks) for _ in parts[1:]]
    return "".join(part + run for part, run in zip(parts, runs + [""])).replace("\x01", " ")


def write_ddl(rng, size, out):
    pool = [ddl_statement(rng).encode("latin-1") for _ in range(POOL)]
    written = 0
    while written < size:
        chunk = b"".join(rng.choices(pool, k=256))
        out.write(chunk)
        written += len(chunk)


def write_ddl_blanks(rng, size, out):
    pool = [with_blank_runs(rng, ddl_statement(rng), " \t").encode("latin-1")
            for _ in range(POOL // 8)]
    written = 0
    while written < size:
        chunk = b"".join(rng.choices(pool, k=16))
        out.write(chunk)
        written += len(chunk)


def write_switch(rng, size, out, blanks=None):
    pool = [case_clause(rng, 0) for _ in range(POOL)]
    if blanks:
        pool = [with_blank_runs(rng, clause, blanks, ["case 0:"]) for clause in pool[:POOL // 8]]
    out.write(b"switch (x) {\n")
    written = 0
    label = 1
    while written < size:
        parts = []
        for clause in rng.choices(pool, k=16 if blanks else 256):
            parts.append(clause.replace("case 0:", "case %d:" % label, 1))
            label += 1
        chunk = "".join(parts).encode("ascii")
        out.write(chunk)
        written += len(chunk)
    out.write(("\tdefault:\n\t\t%s\n\t\tbreak;\n}\n" % expression(rng)).encode("ascii"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["ddl", "switch", "ddl-blanks", "switch-blanks"])
    parser.add_argument("size_mb", type=float)
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    size = int(args.size_mb * 1000 * 1000)
    with open(args.out, "wb") as out:
        if args.kind == "ddl":
            write_ddl(rng, size, out)
        elif args.kind == "ddl-blanks":
            write_ddl_blanks(rng, size, out)
        elif args.kind == "switch":
            write_switch(rng, size, out)
        else:
            write_switch(rng, size, out, " \t\n")


if __name__ == "__main__":
    main()
