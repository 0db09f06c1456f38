"""The README's first five minutes show what the programs print: every
command of its console blocks ("$ " and the command, then what it prints)
is run from the top of the repository, with the built programs in place of
build/bin, and must print exactly the lines shown (standard output and
standard error together, as a terminal shows them)."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BIN_DIR, ProgramTest, main, skip_unless_posix  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def console_examples(path):
    """(command, expected output) for each command of the ```console
    blocks of the file at `path`."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    examples = []
    for block in re.findall(r"^```console\n(.*?)^```$", text, re.S | re.M):
        for example in re.split(r"^\$ ", block, flags=re.M)[1:]:
            command, _, output = example.partition("\n")
            examples.append((command, output))
    return examples


class Readme(ProgramTest):
    def test_console_examples_print_what_they_show(self):
        skip_unless_posix("the README's commands run in a POSIX shell")
        examples = console_examples(os.path.join(ROOT, "README.md"))
        # Guards the parsing: a README read as empty would agree with anything.
        self.assertGreaterEqual(len(examples), 5)
        for command, output in examples:
            with self.subTest(command=command):
                line = re.sub(r"(\.\./)?build/bin/", BIN_DIR + "/", command)
                done = subprocess.run(["bash", "-c", "{ %s\n} 2>&1" % line], cwd=ROOT, timeout=60,
                                      stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
                self.assertEqual(done.stdout.decode("utf-8", "replace"), output)


if __name__ == "__main__":
    main()
