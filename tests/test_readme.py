"""The README and docs/reference.md show what the programs print: every
command of their console blocks ("$ " and the command, then what it
prints) is run, and must print exactly the lines shown (standard output and
standard error together, as a terminal shows them). The commands of a block
run one after another in a new folder holding a copy of samples/ (a block
may write a file for the next command to read), with the built programs in
place of build/bin and first on the PATH."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BIN_DIR, ProgramTest, main, skip_unless_posix  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DOCUMENTS = ["README.md", "docs/reference.md"]


def console_blocks(path):
    """The console blocks of the file at `path`, each a list of (command,
    expected output)."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        text = f.read()
    blocks = []
    for block in re.findall(r"^```console\n(.*?)^```$", text, re.S | re.M):
        examples = []
        for example in re.split(r"^\$ ", block, flags=re.M)[1:]:
            command, _, output = example.partition("\n")
            examples.append((command, output))
        blocks.append(examples)
    return blocks


def run_block(examples):
    """What each command of a block printed, in order."""
    environment = dict(os.environ, PATH=BIN_DIR + os.pathsep + os.environ.get("PATH", ""))
    for name in ("DDL_LEXER_EXPLAIN", "QUERY_LEXER_EXPLAIN", "SWITCH_CHECKER_EXPLAIN",
                 "SWITCH_CHECKER_TRACE", "SWITCH_CHECKER_TREE", "CONST_FOLD_EXPLAIN",
                 "CONST_FOLD_TABLE"):
        environment.pop(name, None)
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(os.path.join(ROOT, "samples"), os.path.join(folder, "samples"))
        for command, _ in examples:
            line = re.sub(r"(\.\./)?build/bin/", BIN_DIR + "/", command)
            done = subprocess.run(["bash", "-c", "{ %s\n} 2>&1" % line], cwd=folder, timeout=60,
                                  env=environment, stdout=subprocess.PIPE,
                                  stdin=subprocess.DEVNULL)
            yield done.stdout.decode("utf-8", "replace")


class Documents(ProgramTest):
    def test_console_examples_print_what_they_show(self):
        skip_unless_posix("the documents' commands run in a POSIX shell")
        for path in DOCUMENTS:
            blocks = console_blocks(path)
            # Guards the parsing: a document read as empty would agree with anything.
            self.assertGreaterEqual(sum(len(examples) for examples in blocks), 5, path)
            for examples in blocks:
                for (command, output), printed in zip(examples, run_block(examples)):
                    with self.subTest(path=path, command=command):
                        self.assertEqual(printed, output)


if __name__ == "__main__":
    main()
