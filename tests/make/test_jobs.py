"""The Makefile's JOBS reaches every build and test run: `make JOBS=1 TARGET`
builds and tests with one job, whether the target runs cmake and ctest
itself or through one of the scripts."""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from harness import main  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def phony_targets():
    """Every target the Makefile declares phony, but the installers and clean."""
    with open(os.path.join(ROOT, "Makefile")) as f:
        text = f.read().replace("\\\n", " ")
    targets = []
    for line in text.splitlines():
        if line.startswith(".PHONY:"):
            targets += line.split()[1:]
    return [t for t in targets if t not in ("deps", "deps-tests", "clean")]


# The scripts that build; the Makefile hands them JOBS.
SCRIPTS = ["bench/run", "tools/check-minimal", "fuzz/run"]

# Stands in for cmake: records its arguments, and fails the build step so
# that the script stops there.
FAKE_CMAKE = """#!/bin/sh
echo "$@" >> "$CMAKE_LOG"
case "$1" in --build) exit 1 ;; esac
exit 0
"""


def dry_run(target, jobs):
    """The commands that `make -n JOBS=jobs target` would run."""
    proc = subprocess.run(["make", "-n", "-C", ROOT, "--no-print-directory",
                           "JOBS=%d" % jobs, target],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return proc.stdout.decode().splitlines()


class Jobs(unittest.TestCase):
    def test_every_target_passes_jobs_on(self):
        targets = phony_targets()
        self.assertIn("check-minimal", targets)
        for target in targets:
            with self.subTest(target):
                for line in dry_run(target, 1):
                    self.assertNotIn("nproc", line)
                    if "cmake --build" in line or line.startswith("ctest"):
                        self.assertIn(" -j1", line)
                    for script in SCRIPTS:
                        if script in line.split():
                            self.assertTrue(line.startswith("JOBS=1 " + script), line)

    def test_check_minimal_builds_with_jobs(self):
        # tools/check-minimal run with JOBS=1 and a cmake that records its
        # arguments: the build must ask for one job.
        with tempfile.TemporaryDirectory() as folder:
            fake = os.path.join(folder, "cmake")
            with open(fake, "w") as f:
                f.write(FAKE_CMAKE)
            os.chmod(fake, stat.S_IRWXU)
            log = os.path.join(folder, "log")
            env = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"],
                       CMAKE_LOG=log, JOBS="1")
            subprocess.run([os.path.join(ROOT, "tools", "check-minimal")], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(log) as f:
                builds = [line.split() for line in f if line.startswith("--build")]
        self.assertEqual(builds, [["--build", "--preset", "minimal", "-j1"]])


if __name__ == "__main__":
    main()
