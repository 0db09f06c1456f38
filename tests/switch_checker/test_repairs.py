"""The repairs that switch_checker's explanations print, checked by the parser
itself: on every rejected input of the switch_checker test tables and the
samples, each help line is applied to the tokens of the input, and the
program, run again on the repaired tokens, must shift every token up to the
error's and the three after the repair, or reach the closing brace with
nothing after it (the whole-file rule). A repair may begin at the start of
the statement or label (at most 8 tokens back) and costs the tokens it
touches, a replacement once and a whole comment once. When no repair passes
that rule, one token after the repair is checked, and when none passes
that either, reaching the brace is enough. At the first error, no repair of
a lower cost may pass the rule the printed ones pass, and when all repairs
are shown and they cost 1, every one that passes is among them. The errors
after the first are checked on the tokens as the earlier first-ranked
repairs left them."""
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


FIRST_ERRORS = {}


def first_error(texts):
    """Where the program, given the tokens one a line, finds its first
    error: the index of the token, or None when it accepts. The checks run
    thousands of parses, so they skip the harness's fresh folder for each,
    and ask for each sequence of tokens once."""
    key = tuple(texts)
    if key not in FIRST_ERRORS:
        FIRST_ERRORS[key] = run_first_error(texts)
    return FIRST_ERRORS[key]


def run_first_error(texts):
    path = os.path.join(FOLDER, "in%d.txt" % threading.get_ident())
    with open(path, "wb") as f:
        f.write(b"\n".join(texts) + b"\n")
    result = run_started(command("switch_checker", [path]), capture_output=True,
                         env={**os.environ, **EXPLAIN}, timeout=60)
    if text_lines(result.stdout) == ACCEPTED:
        return None
    found = re.search(rb"^.*?:(\d+):\d+: syntax error", result.stderr, flags=re.M)
    return int(found.group(1)) - 1


def accepted_whole(texts):
    """Whether the program accepts `texts` with nothing after the closing
    brace but carriage returns (of CRLF line ends): without them and its
    last token it must not accept any more."""
    while texts and texts[-1] == b"\r":
        texts = texts[:-1]
    return first_error(texts) is None and first_error(texts[:-1]) is not None


# The rules a repair is checked by, in the order they are tried:
# (whole-file rule, tokens checked after the repair).
RULES = [(True, 3), (True, 1), (False, 3)]
LOOK_BACK = 8


def valid(texts, error, at, deleted, inserted, rule):
    """Whether the repair passes `rule`: the parser shifts every token up to
    the error's and the rule's count after the repair, or accepts before
    (with nothing after the brace, under the whole-file rule)."""
    whole_file, checked = rule
    repaired = texts[:at] + inserted + texts[at + deleted:]
    found = first_error(repaired)
    if found is None:
        return not whole_file or accepted_whole(repaired)
    moved_error = error - deleted + len(inserted) if at + deleted <= error else at + len(inserted) - 1
    return found >= max(at + len(inserted) + checked, moved_error + 1)


def comment_length(texts, places, at):
    """The tokens of the comment that begins at token `at`, or 0."""
    if at + 1 >= len(texts) or texts[at] != b"/" or texts[at + 1] not in (b"/", b"*"):
        return 0
    (line, column), (line2, column2) = places[at], places[at + 1]
    if line2 != line or column2 != column + 1:
        return 0
    count = 2
    while at + count < len(texts):
        if texts[at + 1] == b"/" and places[at + count][0] != line:
            return count
        if (texts[at + 1] == b"*" and count >= 3 and texts[at + count] == b"/"
                and texts[at + count - 1] == b"*"
                and places[at + count][1] == places[at + count - 1][1] + 1
                and places[at + count][0] == places[at + count - 1][0]):
            return count + 1
        count += 1
    return count if texts[at + 1] == b"/" else 0


def insertion_texts(name):
    """The texts a name of the help line stands for."""
    if name == "identifier":
        return [b"x"]
    if name == "number":
        return [b"1"]
    if name == "an operator":
        return [op.encode() for op in OPERATORS]
    return [name[1:-1].encode("latin-1").replace(b"\\\\", b"\\")]


def split_names(items):
    return [item for item in re.split(r", | and ", items) if item] if items else []


def parse_help(text):
    """(what it deletes: a count or "comment", list of alternatives for each
    inserted token)."""
    deletion, insertion = "", ""
    if text.startswith("delete the comment"):
        return "comment", []
    if text.startswith("replace the comment with "):
        return "comment", [insertion_texts(n) for n in split_names(text[len("replace the comment with "):])]
    if text.startswith("delete "):
        deletion = text[len("delete "):]
    elif text.startswith("replace "):
        deletion, _, insertion = text[len("replace "):].partition(" with ")
    else:
        insertion = text[len("insert "):]
    return len(split_names(deletion)), [insertion_texts(name) for name in split_names(insertion)]


def expand(choices):
    sequences = [[]]
    for options in choices:
        sequences = [seq + [option] for seq in sequences for option in options]
    return sequences


KNOWN = {}


def valid_repairs(texts, places, error, start, cost, rule):
    """Every repair of exactly `cost` that passes `rule`, beginning at a token
    from `start` to the error's: (at, deleted, inserted)."""
    key = (tuple(texts[:error + cost + 3]), error, start, cost, rule)
    if key not in KNOWN:
        KNOWN[key] = [found for at in range(start, error + 1)
                      for found in find_valid_repairs(texts, places, error, at, cost, rule)]
    return KNOWN[key]


def find_valid_repairs(texts, places, error, at, cost, rule):
    """Insertions are tried in depth, a prefix that already fails cutting
    off everything after it."""
    found = []
    shapes = [(deleted, inserted) for deleted in range(cost + 1) for inserted in range(cost + 1)
              if max(deleted, inserted) == cost]
    comment = comment_length(texts, places, at)
    if comment:
        shapes += [(comment, inserted) for inserted in range(cost + 1)
                   if max(1, inserted) == cost]
    for deleted, inserting in shapes:
        if at + deleted > len(texts):
            continue

        def grow(inserted, left):
            if left == 0:
                if valid(texts, error, at, deleted, inserted, rule):
                    found.append((at, deleted, tuple(inserted)))
                return
            trials = [inserted + [text.encode()] for text in VOCABULARY]
            errors = PARALLEL.map(lambda trial: first_error(texts[:at] + trial + texts[at + deleted:]),
                                  trials)
            for trial, error_at in zip(trials, errors):
                if error_at is None:
                    if left == 1 and valid(texts, error, at, deleted, trial, rule):
                        found.append((at, deleted, tuple(trial)))
                elif error_at >= at + len(trial):
                    grow(trial, left - 1)
        grow([], inserting)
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
            # A place of the input for every token, inserted ones taking the
            # place after the one before.
            spots = []
            for text, place in current:
                spots.append(place if place is not None else (spots[-1] if spots else (1, 1)))
            helps = []
            for where, text in re.findall(r"^in\.txt:(\d+:\d+): help: (.*)$", error, flags=re.M):
                if re.match(r"and \d+ more$", text):
                    continue
                place = tuple(map(int, where.split(":")))
                deleted, choices = parse_help(text)
                if deleted == "comment" or deleted > 0:
                    self.assertIn(place, places, error)
                    start = places.index(place)
                    if deleted == "comment":
                        deleted = comment_length(texts, spots, start)
                        self.assertGreater(deleted, 0, error)
                        cost = max(1, len(choices))
                    else:
                        cost = max(deleted, len(choices))
                else:
                    # An insertion stands right after the token before it.
                    ends = [i + 1 for i, (t, p) in enumerate(current)
                            if p is not None and (p[0], p[1] + len(t)) == place]
                    start = ends[-1] if ends else 0
                    cost = len(choices)
                self.assertLessEqual(start, at, error)
                helps.append((start, deleted, choices, cost))
            shown_all = not re.search(r"help: and \d+ more$", error, flags=re.M)
            printed = set()
            # The rule the printed repairs pass: the first that all of them do.
            rule = None
            for candidate in RULES:
                if all(valid(texts, at, start, deleted, inserted, candidate)
                       for start, deleted, choices, _ in helps for inserted in expand(choices)):
                    rule = candidate
                    break
            self.assertTrue(rule is not None or not helps,
                            "not valid at error %d\n%s" % (number + 1, diagnostic))
            for start, deleted, choices, _ in helps:
                for inserted in expand(choices):
                    printed.add((start, deleted, tuple(inserted)))
            costs = {cost for _, _, _, cost in helps}
            self.assertLessEqual(len(costs), 1, diagnostic)
            if number == 0 and costs:
                cost = costs.pop()
                # The start of the statement or label, as far back as repairs go.
                first = at
                while first > 0 and at - first < LOOK_BACK and texts[first - 1] not in (b";", b":", b"{"):
                    first -= 1
                if first > 0 and texts[first - 1] not in (b";", b":", b"{"):
                    first = at
                # Unless the label's "case" has closed the clause before.
                if first < at and texts[first - 1] == b";" and texts[first] in (b"case", b"default"):
                    first = at
                # No cheaper repair passes: of cost 1 anywhere it may begin; of
                # cost 2 (the search grows with the vocabulary squared) at the
                # error's token.
                for cheaper in range(1, cost):
                    self.assertEqual(valid_repairs(texts, spots, at, first if cheaper == 1 else at,
                                                   cheaper, rule), [],
                                     "a cheaper repair is valid\n" + diagnostic)
                # No rule tried before had a repair of cost 1.
                for earlier in RULES[:RULES.index(rule)]:
                    self.assertEqual(valid_repairs(texts, spots, at, first, 1, earlier), [],
                                     "a repair under an earlier rule is valid\n" + diagnostic)
                if shown_all and cost == 1:
                    self.assertEqual(set(valid_repairs(texts, spots, at, first, cost, rule)),
                                     printed, diagnostic)
            if not helps:
                break
            # Go on as the program did, from its first-ranked repair.
            start, deleted, choices, _ = helps[0]
            current = (current[:start] + [(choice[0], None) for choice in choices]
                       + current[start + deleted:])


if __name__ == "__main__":
    try:
        main()
    finally:
        shutil.rmtree(FOLDER)
