#!/usr/bin/env python3
"""switch_checker's explaining mode against an earlier revision, figures side
by side (bench/README.md has the results):

    bench/switch_explain.py NEW_BIN OLD_BIN [--size MB] [--runs N]

NEW_BIN and OLD_BIN are folders holding a switch_checker (bench/run builds
the one of --against REV in bench/out/rev-SHA/; build/bin is the current
one). It prints:
  - the default path's instruction count (valgrind --tool=cachegrind, Ir) on
    an accepted input of 2 MB, which must be the same for both;
  - CPU time (user + system, best of N) of the explaining run on an accepted
    input of SIZE MB, on one error in a statement of 1,000 tokens, on one
    error near the end and one near the start of SIZE MB; and the explaining
    run's peak memory;
  - the first help lines of the learner table (tests/switch_checker/
    test_learners.py) that give the fix meant, for both, an old help
    "delete A, then insert B" counting as "replace A with B";
  - the error counts of files with two and three mistakes far apart.
Inputs come from bench/gen_inputs.py with a fixed seed, in bench/out/."""
import argparse
import os
import re
import resource
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "bench", "out", "switch-explain")
EXPLAIN = {**os.environ, "SWITCH_CHECKER_EXPLAIN": "1"}
PLAIN = {name: value for name, value in os.environ.items() if not name.startswith("SWITCH_CHECKER")}


def generated(size_mb):
    path = os.path.join(OUT, "input-%dMB.c" % size_mb)
    if not os.path.exists(path):
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "gen_inputs.py"), "switch",
                        str(size_mb), path, "--seed", "1"], check=True)
    return path


def written(name, data):
    path = os.path.join(OUT, name)
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(data)
    return path


def cpu_seconds(command, env, runs):
    """The best CPU time (user + system) of `runs` runs."""
    best = None
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        best = used if best is None else min(best, used)
    return best


def instructions(program, path):
    """The instructions the run executes, by cachegrind: in all, and in each
    of the program's own functions (those of the dynamic loader and the C
    library left out: they differ with the size of the binary and the length
    of its path)."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "cg.out")
        result = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no",
                                 "--cachegrind-out-file=" + out, program, path], env=PLAIN,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        total = int(re.search(r"I\s+refs:\s+([\d,]+)", result.stderr).group(1).replace(",", ""))
        annotated = subprocess.run(["cg_annotate", "--threshold=0", out], capture_output=True,
                                   text=True).stdout
    own = {}
    for count, function in re.findall(r"^\s*([\d,]+)\s+(?:\([^)]*\)\s+)?\?\?\?:(.+)$",
                                      annotated, flags=re.M):
        own[function.strip()] = int(count.replace(",", ""))
    return total, own


def peak_kb(program, path):
    result = subprocess.run([sys.executable, os.path.join(ROOT, "bench", "peak_rss.py"),
                             os.path.dirname(path), program, path], env=EXPLAIN,
                            capture_output=True, text=True)
    return result.stdout.strip()


def learner_table():
    sys.path.insert(0, os.path.join(ROOT, "tests", "switch_checker"))
    sys.path.insert(0, os.path.join(ROOT, "tests"))
    import test_learners
    return test_learners.FIRST_HELP


def normal(help_line):
    """An old help written as the new one words it."""
    if help_line is None:
        return None
    found = re.match(r"(\d+:\d+: help: )delete (.*), then insert (.*)$", help_line)
    if found:
        return "%sreplace %s with %s" % found.groups()
    return help_line


def first_help_and_count(program, contents):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "in.txt")
        with open(path, "w", encoding="latin-1", newline="") as f:
            f.write(contents)
        result = subprocess.run([program, "in.txt"], cwd=folder, env=EXPLAIN,
                                capture_output=True)
    stderr = result.stderr.decode("latin-1")
    found = re.search(r"^in\.txt:(\d+:\d+: help: .*)$", stderr, flags=re.M)
    count = re.search(r"^in\.txt: (\d+) errors?$", stderr, flags=re.M)
    return (normal(found.group(1)) if found else None), (int(count.group(1)) if count else None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("new")
    parser.add_argument("old")
    parser.add_argument("--size", type=int, default=20)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    programs = [("now", os.path.abspath(os.path.join(args.new, "switch_checker"))),
                ("before", os.path.abspath(os.path.join(args.old, "switch_checker")))]

    small = generated(2)
    big = generated(args.size)
    with open(big, "rb") as f:
        data = f.read()
    # One error near the end: the last ';' of the statement left out.
    last = data.rindex(b";")
    end_error = written("end-error-%dMB.c" % args.size, data[:last] + data[last + 1:])
    # One error near the start: the first ';' left out.
    first = data.index(b";")
    start_error = written("start-error-%dMB.c" % args.size, data[:first] + data[first + 1:])
    # One statement of 1,000 tokens (a sum of 500 operands) with an operator
    # left out in its middle.
    operands = ["v%d" % i for i in range(500)]
    operands[250] = operands[250] + " w"
    long_statement = written("long-statement.c", (
        "switch (x) {\n  case 1:\n    total = " + " + ".join(operands) + ";\n    break;\n}\n").encode())

    print("== the default path: instructions on an accepted 2 MB input (cachegrind)")
    counts = {label: instructions(program, small) for label, program in programs}
    for label, (total, own) in counts.items():
        print("  %-7s %d in all, %d in the program's own functions" % (label, total, sum(own.values())))
    differ = {name for name in set(counts["now"][1]) | set(counts["before"][1])
              if counts["now"][1].get(name) != counts["before"][1].get(name)}
    print("  the program's own functions that differ: %s" % (", ".join(sorted(differ)) or "none"))

    print("== the explaining run: CPU seconds, best of %d" % args.runs)
    for name, path in [("accepted %d MB" % args.size, big), ("one error, a 1,000-token statement", long_statement),
                       ("one error near the end of %d MB" % args.size, end_error),
                       ("one error near the start of %d MB" % args.size, start_error)]:
        times = {label: cpu_seconds([program, path], EXPLAIN, args.runs) for label, program in programs}
        print("  %-36s now %.3f s   before %.3f s   ratio %.2f" % (
            name, times["now"], times["before"], times["now"] / max(times["before"], 1e-9)))
    print("== the explaining run: peak memory (kB)")
    for name, path in [("accepted %d MB" % args.size, big), ("error near the end", end_error),
                       ("error near the start", start_error),
                       ("1,000-token statement", long_statement)]:
        print("  %-24s now %s   before %s" % (name, peak_kb(programs[0][1], path),
                                             peak_kb(programs[1][1], path)))

    print("== the learner table: first help that is the fix meant, and exact error counts")
    table = learner_table()
    for label, program in programs:
        right = counted = 0
        for kind, name, contents, help_line, errors in table:
            first, count = first_help_and_count(program, contents)
            right += first == help_line
            counted += count == errors
        print("  %-7s first help %d of %d (%.0f %%), error count %d of %d" % (
            label, right, len(table), 100.0 * right / len(table), counted, len(table)))
    several = [row for row in table if row[0] == "several"]
    for kind, name, contents, help_line, errors in several:
        found = [first_help_and_count(program, contents)[1] for _, program in programs]
        print("  %-28s errors: meant %d, now %s, before %s" % (name, errors, found[0], found[1]))


if __name__ == "__main__":
    main()
