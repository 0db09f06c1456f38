"""The repairs that switch_checker's explanations print, checked by the parser
itself: on every rejected input of the switch_checker test tables and the
samples, each help line is applied to the tokens of the input, and the
program, run again on the repaired tokens, must shift the three tokens after
the repair or accept. At the first error, no repair of a lower cost may do
that, and when all repairs are shown and they cost 1, every one that does
is among them. The errors after the first are checked on the tokens as
the earlier first-ranked repairs left them."""
import concurrent.futures
import glob
import os
import re
import shutil
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import (PLATFORM, ProgramTest, command, main, raw, run, run_started,  # noqa: E402
                     test_modules, text_lines)
from checker import ACCEPTED, EXPLAIN, REJECTED  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "..", "samples")

KEYWORDS = ["switch", "case", "break", "default"]
TWO_BYTE = ["<=", ">=", "==", "!=", "||", "&&"]
OPERATORS = ["+", "-", "*", "/", "<", ">"] + TWO_BYTE
# One text for each token of the grammar.
VOCABULARY = (["x", "1"] + KEYWORDS + TWO_BYTE
              + ["=", "<", ">", "+", "-", "*", "/", "(", ")", "{", "}", ":", ";"])


def scan(data):
    """The tokens of `data` as the scanner reads them: (text, line, column),
    then the end of the input (None) where it stands."""
    tokens, at, line, column = [], 0, 1, 1
    while at < len(data) and data[at] != 0:
        byte = data[at]
        if byte in b" \t\n":
            length = 1
        elif chr(byte).isascii() and chr(byte).isalpha():
            length = re.match(rb"[a-zA-Z][a-zA-Z0-9]*", data[at:]).end()
        elif chr(byte).isdigit():
            length = re.match(rb"[0-9]+", data[at:]).end()
        elif data[at:at + 2].decode("latin-1") in TWO_BYTE:
            length = 2
        else:
            length = 1
        if byte not in b" \t\n":
            tokens.append((data[at:at + length], line, column))
        for b in data[at:at + length]:
            line, column = (line + 1, 1) if b == ord("\n") else (line, column + 1)
        at += length
    tokens.append((None, line, column))
    return tokens


FOLDER = tempfile.mkdtemp()
PARALLEL = concurrent.futures.ThreadPoolExecutor(max_workers=2)


def first_error(texts):
    """Where the program, given the tokens one a line, finds its first
    error: the index of the token, or None when it accepts. The checks run
    thousands of parses, so they skip the harness's fresh folder for each."""
    path = os.path.join(FOLDER, "in%d.txt" % threading.get_ident())
    with open(path, "wb") as f:
        f.write(b"\n".join(texts) + b"\n")
    result = run_started(command("switch_checker", [path]), capture_output=True,
                         env={**os.environ, **EXPLAIN}, timeout=60)
    if text_lines(result.stdout) == ACCEPTED:
        return None
    found = re.match(rb".*?:(\d+):\d+: ", result.stderr)
    return int(found.group(1)) - 1


def valid(texts, at, deleted, inserted):
    """Whether the repair lets the parser shift three tokens after it, or
    accept before."""
    repaired = texts[:at] + inserted + texts[at + deleted:]
    error = first_error(repaired)
    return error is None or error >= at + len(inserted) + 3


def insertion_texts(name):
    """The texts a name of the help line stands for."""
    if name == "identifier":
        return [b"x"]
    if name == "number":
        return [b"1"]
    if name == "an operator":
        return [op.encode() for op in OPERATORS]
    return [name[1:-1].encode("latin-1").replace(b"\\\\", b"\\")]


def parse_help(text):
    """(number of tokens deleted, list of alternatives for each inserted one)."""
    deletion, insertion = "", ""
    if text.startswith("delete "):
        deletion, _, insertion = text[len("delete "):].partition(", then insert ")
    else:
        insertion = text[len("insert "):]
    split = lambda items: [item for item in re.split(r", | and ", items) if item] if items else []
    return len(split(deletion)), [insertion_texts(name) for name in split(insertion)]


def expand(choices):
    sequences = [[]]
    for options in choices:
        sequences = [seq + [option] for seq in sequences for option in options]
    return sequences


KNOWN = {}


def valid_repairs(texts, at, cost):
    """Every valid repair of exactly `cost` tokens at `at`: (deleted, inserted).
    Insertions are tried in depth, a prefix that already fails cutting off
    everything after it. Only the tokens before the error and the next
    cost + 3 decide, so inputs that share them share the answer."""
    key = (tuple(texts[:at]), tuple(texts[at:at + cost + 3]), cost)
    if key not in KNOWN:
        KNOWN[key] = find_valid_repairs(texts, at, cost)
    return KNOWN[key]


def find_valid_repairs(texts, at, cost):
    found = []
    for deleted in range(cost + 1):
        if at + deleted > len(texts):
            break

        def grow(inserted, left):
            if left == 0:
                if valid(texts, at, deleted, inserted):
                    found.append((deleted, tuple(inserted)))
                return
            trials = [inserted + [text.encode()] for text in VOCABULARY]
            errors = PARALLEL.map(lambda trial: first_error(texts[:at] + trial + texts[at + deleted:]),
                                  trials)
            for trial, error in zip(trials, errors):
                if error is None:
                    if left == 1:
                        found.append((deleted, tuple(trial)))
                elif error >= at + len(trial):
                    grow(trial, left - 1)
        grow([], cost - deleted)
    return found


def rejected_inputs():
    """The rejected inputs of the switch_checker test tables and samples."""
    inputs = []
    for module in test_modules("switch_checker", but=["test_repairs"]):
        inputs += [raw(seed) for seed in getattr(module, "SEEDS", [])]
    for path in sorted(glob.glob(os.path.join(SAMPLES, "switch_*.txt"))):
        with open(path, "rb") as f:
            inputs.append(f.read())
    unique = []
    for data in inputs:
        if len(data) <= 4096 and data not in unique:
            unique.append(data)
    return unique


# Under node every run starts a JavaScript engine first (a tenth of a second
# on a busy machine), and these checks run thousands of parses.
@unittest.skipIf(PLATFORM == "wasm", "thousands of runs, each starting node: the native and"
                 " Windows builds run the same explaining code through them")
class Repairs(ProgramTest):
    def test_printed_repairs_are_valid_and_of_least_cost(self):
        checked = 0
        for data in rejected_inputs():
            result = run("switch_checker", ["in.txt"], files={"in.txt": data}, env=EXPLAIN)
            if result.stdout != REJECTED:
                continue
            with self.subTest(data=data[:200]):
                self.check_errors(data, result.stderr.decode("latin-1"))
                checked += 1
        self.assertGreater(checked, 20)

    def check_errors(self, data, diagnostic):
        tokens = scan(data)
        # The tokens as the repairs so far left them: (text, where it stood
        # in the input, or None for an inserted one).
        current = [(text, (line, column)) for text, line, column in tokens if text is not None]
        end_place = tokens[-1][1:]
        errors = re.split(r"^(?=in\.txt:\d+:\d+: syntax error:)", diagnostic, flags=re.M)[1:]
        for number, error in enumerate(errors):
            line, column = map(int, re.match(r"in\.txt:(\d+):(\d+):", error).groups())
            places = [place for _, place in current]
            at = places.index((line, column)) if (line, column) in places else len(current)
            if at == len(current):
                self.assertEqual((line, column), end_place, error)
            texts = [text for text, _ in current]
            helps = [parse_help(text) for text in re.findall(r"^in\.txt:\d+:\d+: help: (.*)$",
                                                             error, flags=re.M)
                     if not re.match(r"and \d+ more$", text)]
            shown_all = not re.search(r"help: and \d+ more$", error, flags=re.M)
            printed = set()
            for deleted, choices in helps:
                for inserted in expand(choices):
                    self.assertTrue(valid(texts, at, deleted, inserted),
                                    "not valid at error %d: delete %d, insert %r\n%s"
                                    % (number + 1, deleted, inserted, diagnostic))
                    printed.add((deleted, tuple(inserted)))
            costs = {deleted + len(choices) for deleted, choices in helps}
            self.assertLessEqual(len(costs), 1, diagnostic)
            if number == 0 and costs:
                cost = costs.pop()
                if cost > 1:
                    self.assertEqual(valid_repairs(texts, at, cost - 1), [],
                                     "a cheaper repair is valid\n" + diagnostic)
                if shown_all and cost == 1:
                    self.assertEqual(set(valid_repairs(texts, at, cost)), printed, diagnostic)
            if not helps:
                break
            # Go on as the program did, from its first-ranked repair.
            deleted, choices = helps[0]
            current = (current[:at] + [(choice[0], None) for choice in choices]
                       + current[at + deleted:])


if __name__ == "__main__":
    try:
        main()
    finally:
        shutil.rmtree(FOLDER)
