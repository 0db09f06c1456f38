#!/usr/bin/env python3
"""Prints how a program's median time compares with the other commands of the
same hyperfine run.

    ratios.py RESULTS.json [PROGRAM...]

PROGRAM names a command of the run (hyperfine's -n); without one, the first
command is the program. For each program, and for every other command, it
prints how many times faster the program is, or how many times that
command's time the program takes. Medians, not means: on a shared machine
a run that another job slowed down should not move the figure.
"""
import json
import sys


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)["results"]
    names = sys.argv[2:] or [results[0]["command"]]
    for index, name in enumerate(names):
        program = next(r for r in results if r["command"] == name)
        if index:
            print()
        print("  %-30s %9.2f ms (median)" % (name, program["median"] * 1e3))
        for other in results:
            if other is program:
                continue
            ratio = other["median"] / program["median"]
            if ratio >= 1:
                verdict = "%s is %.2fx faster" % (name, ratio)
            else:
                verdict = "%s takes %.2fx its time" % (name, 1 / ratio)
            print("  %-30s %9.2f ms           %s" % (other["command"], other["median"] * 1e3, verdict))


if __name__ == "__main__":
    main()
