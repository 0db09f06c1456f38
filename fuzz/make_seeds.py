"""Seeds each fuzz target's corpus with the inputs of the behaviour tests.

Every case table in tests/<program>/test_*.py is a module-level list of
tuples whose first item is the input text; each such text becomes one seed
file, along with the samples. Usage: make_seeds.py CORPUS_ROOT
"""
import hashlib
import importlib.util
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# fuzz target -> the test folder whose tables seed it, and sample files
SOURCES = {
    "ddl_lexer_fuzz": ("ddl_lexer", ["samples/test.txt"]),
    "switch_scanner_fuzz": ("switch_checker", ["samples/switch_accepted.txt", "samples/switch_rejected.txt"]),
    "switch_parser_fuzz": ("switch_checker", ["samples/switch_accepted.txt", "samples/switch_rejected.txt"]),
    "query_lexer_fuzz": ("query_lexer", ["samples/query.sql"]),
}


def table_inputs(folder):
    sys.path.insert(0, os.path.join(ROOT, "tests"))
    path = os.path.join(ROOT, "tests", folder)
    if not os.path.isdir(path):
        return
    for name in sorted(os.listdir(path)):
        if not (name.startswith("test_") and name.endswith(".py")):
            continue
        module_spec = importlib.util.spec_from_file_location(name[:-3], os.path.join(path, name))
        module = importlib.util.module_from_spec(module_spec)
        module_spec.loader.exec_module(module)
        for value in vars(module).values():
            if isinstance(value, tuple):
                value = [value]
            if not isinstance(value, list):
                continue
            for row in value:
                if isinstance(row, tuple) and row and isinstance(row[0], (str, bytes)):
                    text = row[0]
                    yield text if isinstance(text, bytes) else text.encode("latin-1", "replace")


def main():
    corpus_root = sys.argv[1]
    for target, (folder, samples) in SOURCES.items():
        out = os.path.join(corpus_root, target)
        os.makedirs(out, exist_ok=True)
        seeds = list(table_inputs(folder))
        for sample in samples:
            sample_path = os.path.join(ROOT, sample)
            if os.path.exists(sample_path):
                with open(sample_path, "rb") as f:
                    seeds.append(f.read())
        for seed in seeds:
            if len(seed) > 4096:
                continue
            name = hashlib.sha1(seed).hexdigest()
            with open(os.path.join(out, name), "wb") as f:
                f.write(seed)


if __name__ == "__main__":
    main()
