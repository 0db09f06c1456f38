"""Seeds each fuzz target's corpus with the inputs of the behaviour tests.

Every test module tests/<program>/test_*.py that has inputs for its program
lists them in a module-level SEEDS: the texts of test.txt for ddl_lexer,
typed lines for query_lexer, file contents for switch_checker, table files
for const_fold. Each input of at most 4096 bytes becomes one seed file,
along with the samples. Texts are turned into bytes as the test harness
does (Latin-1: one character, one byte). Usage: make_seeds.py CORPUS_ROOT
"""
import hashlib
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests"))
from harness import raw, test_modules  # noqa: E402
SWITCH_SAMPLES = ["samples/switch_accepted.txt", "samples/switch_rejected.txt"]

# The fd target's inputs begin with a header (fuzz/switch_checker_fd_fuzz.cpp):
# the scanner to read with (bit 0 of the first byte) and three chunk sizes.
# Each input is seeded twice: the file scanner fed a byte at a time, then
# 2 bytes, then 8; and the stream scanner fed 4, then 9, then 512 bytes.
FD_HEADERS = [b"\x00\x00\x01\x47", b"\x01\x03\x48\x87"]

# The ddl_lexer fd target's inputs begin with three chunk sizes
# (fuzz/ddl_lexer_fd_fuzz.cpp): each input is seeded with a byte at a time,
# then 2 bytes, then 8; and with 4, then 9, then 512.
DDL_FD_HEADERS = [b"\x00\x01\x07", b"\x03\x08\x87"]

# fuzz target -> (the test folder whose modules seed it, sample files,
#                 headers that each seed is given, one seed per header)
SOURCES = {
    "ddl_lexer_fuzz": ("ddl_lexer", ["samples/test.txt"], [b""]),
    "ddl_lexer_fd_fuzz": ("ddl_lexer", ["samples/test.txt"], DDL_FD_HEADERS),
    "switch_scanner_fuzz": ("switch_checker", SWITCH_SAMPLES, [b""]),
    "switch_parser_fuzz": ("switch_checker", SWITCH_SAMPLES, [b""]),
    "switch_checker_fd_fuzz": ("switch_checker", SWITCH_SAMPLES, FD_HEADERS),
    "switch_explain_fuzz": ("switch_checker", SWITCH_SAMPLES, [b""]),
    "query_lexer_fuzz": ("query_lexer", ["samples/query.sql"], [b""]),
    "const_fold_table_fuzz": ("const_fold", [], [b""]),
}


def test_inputs(folder):
    for module in test_modules(folder):
        for text in getattr(module, "SEEDS", []):
            yield raw(text)


def main():
    corpus_root = sys.argv[1]
    for target, (folder, samples, headers) in SOURCES.items():
        out = os.path.join(corpus_root, target)
        os.makedirs(out, exist_ok=True)
        seeds = list(test_inputs(folder))
        for sample in samples:
            with open(os.path.join(ROOT, sample), "rb") as f:
                seeds.append(f.read())
        for seed in seeds:
            if len(seed) > 4096:
                continue
            for header in headers:
                contents = header + seed
                name = hashlib.sha1(contents).hexdigest()
                with open(os.path.join(out, name), "wb") as f:
                    f.write(contents)


if __name__ == "__main__":
    main()
