"""Runs a built program the way a user would, in a fresh temporary folder,
and checks standard output bytes, standard error and exit status together.

Texts in the case tables are Python str; they are turned into bytes with
Latin-1, so "\\x80" stands for the single byte 0x80 and "\\x00" for NUL.
"""
import contextlib
import json
import os
import pty
import subprocess
import sys
import tempfile
import unittest
from typing import NamedTuple

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = os.environ.get("BIN_DIR") or os.path.join(HERE, "..", "build", "bin")


def program(name):
    return os.path.join(BIN_DIR, name)


# Starts a program with its standard output closed: every write to it, and
# its close at exit, fail with EBADF.
CLOSED_STDOUT = ("sh", "-c", 'exec "$0" "$@" >&-')


def closed_stdout_error(name):
    return ("%s: write error: Bad file descriptor\n" % name).encode()


# Standard outputs on which every write fails while the program runs:
# (case, how it is made, the reason the program must give).
LOST_STDOUT = [
    ("a full device", "full", "No space left on device"),
    ("a pipe whose reader has gone, SIGPIPE ignored", "pipe", "Broken pipe"),
    ("a terminal whose other side has closed", "terminal", "Input/output error"),
]


@contextlib.contextmanager
def lost_stdout(how):
    """A descriptor for standard output, made as LOST_STDOUT says."""
    if how == "full":
        fd = os.open("/dev/full", os.O_WRONLY)
    elif how == "pipe":
        reader, fd = os.pipe()
        os.close(reader)
    else:
        other_side, fd = pty.openpty()
        os.close(other_side)
    try:
        yield fd
    finally:
        os.close(fd)


# Runs a command and reports, as JSON on standard output, what it wrote,
# its status and its peak resident memory: a fresh Python's only child, its
# peak is the RUSAGE_CHILDREN high-water mark (KiB on Linux).
PEAK_RUN = """
import json, resource, subprocess, sys
done = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
json.dump({"stdout": done.stdout.decode("latin-1"), "stderr": done.stderr.decode("latin-1"),
           "status": done.returncode,
           "peak_kib": resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}, sys.stdout)
"""


def run_peak(name, args=(), cwd=None, timeout=120):
    """Runs program `name` in `cwd`: its Result and its peak resident memory in KiB."""
    done = subprocess.run([sys.executable, "-c", PEAK_RUN, program(name), *args], cwd=cwd,
                          stdout=subprocess.PIPE, check=True, timeout=timeout)
    outcome = json.loads(done.stdout)
    return (Result(raw(outcome["stdout"]), raw(outcome["stderr"]), outcome["status"]),
            outcome["peak_kib"])


def raw(text):
    """The bytes of a table text (Latin-1: one character, one byte)."""
    return text if isinstance(text, bytes) else text.encode("latin-1")


def lines(*texts):
    """The bytes of token lines, each ended by a newline."""
    return b"".join(raw(t) + b"\n" for t in texts)


class Result(NamedTuple):
    stdout: bytes
    stderr: bytes
    status: int


def run(name, args=(), files=None, stdin=b"", stdout_path=None, setup=None,
        argv0=None, wrapper=(), timeout=120, stdin_path=None, env=None, stdout_fd=None):
    """Run program `name` in a new temporary folder.

    files:       {relative path: contents} written there first
    setup:       a function given the folder, for anything else (a directory,
                 a symlink)
    stdout_path: send standard output to this path (such as /dev/full)
                 instead of capturing it
    stdout_fd:   or to this open descriptor, with SIGPIPE ignored (see
                 lost_stdout)
    argv0:       the program name the program is started under
    wrapper:     command words to start the program under (such as valgrind)
    stdin_path:  take standard input from this path, relative to the folder
                 (a directory gives a stream whose reads fail) instead of
                 the bytes of `stdin`
    env:         variables to set for the program over the test's own; a
                 value of None removes that variable
    The status is the exit status, or 128 + N for death by signal N.
    """
    with tempfile.TemporaryDirectory() as folder:
        for path, contents in (files or {}).items():
            with open(os.path.join(folder, path), "wb") as f:
                f.write(raw(contents))
        if setup:
            setup(folder)
        exe = program(name)
        out = (open(stdout_path, "wb") if stdout_path
               else stdout_fd if stdout_fd is not None else subprocess.PIPE)
        if stdin_path is not None:
            source = os.open(os.path.join(folder, stdin_path), os.O_RDONLY)
            feed = {"stdin": source}
        else:
            source = None
            feed = {"input": raw(stdin)}
        try:
            command = [*wrapper, exe, *args] if wrapper else [argv0 or exe, *args]
            proc = subprocess.run(command, executable=None if wrapper else exe,
                                  cwd=folder, stdout=out, stderr=subprocess.PIPE,
                                  env={name: value for name, value in {**os.environ, **(env or {})}.items()
                                       if value is not None},
                                  timeout=timeout,
                                  # Python ignores SIGPIPE; left as it is, the child does too.
                                  restore_signals=stdout_fd is None,
                                  **feed)
        finally:
            if stdout_path:
                out.close()
            if source is not None:
                os.close(source)
        status = proc.returncode if proc.returncode >= 0 else 128 - proc.returncode
        return Result(proc.stdout or b"", proc.stderr, status)


class ProgramTest(unittest.TestCase):
    maxDiff = None

    def assertRun(self, result, stdout=b"", stderr=b"", status=0):
        """Compare all three outcomes at once. `stderr` may be a function
        that is given the bytes and returns whether they are right."""
        if callable(stderr):
            stderr_ok = stderr(result.stderr)
        else:
            stderr_ok = result.stderr == raw(stderr)
        expected = (raw(stdout), stderr if callable(stderr) else raw(stderr), status)
        if result.stdout != expected[0] or not stderr_ok or result.status != status:
            self.fail("\n  expected: stdout=%r\n            stderr=%r\n            status=%r"
                      "\n  got:      stdout=%r\n            stderr=%r\n            status=%r"
                      % (expected[0], expected[1], status,
                         result.stdout[:2000], result.stderr[:2000], result.status))


def main():
    unittest.main(verbosity=2)
