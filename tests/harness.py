"""Runs a built program the way a user would, in a fresh temporary folder,
and checks standard output bytes, standard error and exit status together.

Texts in the case tables are Python str; they are turned into bytes with
Latin-1, so "\\x80" stands for the single byte 0x80 and "\\x00" for NUL.

The programs may be built for another platform and run under an emulator
(tests/CMakeLists.txt says which): PROGRAM_PLATFORM is "posix" for a native
build, "windows" for the .exe files under Wine, "wasm" for the .js files
under node; PROGRAM_RUNNER is the emulator's command and PROGRAM_SUFFIX the
programs' file suffix. A case that cannot exist on the platform is skipped
with the reason, never passed silently.
"""
import contextlib
import os
import pty
import shlex
import subprocess
import tempfile
import unittest
from typing import NamedTuple

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = os.environ.get("BIN_DIR") or os.path.join(HERE, "..", "build", "bin")
PLATFORM = os.environ.get("PROGRAM_PLATFORM") or "posix"
RUNNER = shlex.split(os.environ.get("PROGRAM_RUNNER", ""))
SUFFIX = os.environ.get("PROGRAM_SUFFIX", "")

# Windows reads files and standard input in text mode: CR LF reaches the
# program as LF, and a 0x1A byte ends the input. It writes standard output
# and standard error in text mode too: each LF goes out as CR LF.
TEXT_MODE = PLATFORM == "windows"


def program(name):
    path = os.path.join(BIN_DIR, name)
    return path if path.endswith(SUFFIX) else path + SUFFIX


def command(name, args=()):
    """The command line that runs program `name` (a name in BIN_DIR or a
    path) with `args`, under the platform's emulator if it has one."""
    return [*RUNNER, program(name), *args]


def skip_unless_posix(what):
    """Skips the running test (or subtest) where the programs do not run
    on a POSIX system: `what` says what only POSIX has."""
    if PLATFORM != "posix":
        raise unittest.SkipTest("%s: not on the %s build" % (what, PLATFORM))


def skip_on_text_mode(*texts):
    """Skips the running test (or subtest) on a platform that reads text
    mode when one of `texts` holds CR LF or 0x1A: there the program reads
    other bytes than the test wrote. The CR LF twin tests show what it
    reads instead."""
    if TEXT_MODE and any(b"\r\n" in raw(t) or b"\x1a" in raw(t) for t in texts):
        raise unittest.SkipTest("text-mode reading turns CR LF into LF and ends at 0x1A;"
                                " the CR LF twin tests cover it")


def on_windows(windows, other):
    """`windows` where the programs are Windows programs, `other` elsewhere:
    for what the platform itself does otherwise."""
    return windows if PLATFORM == "windows" else other


def text_lines(data):
    """Output as a program that writes text mode wrote it, with each CR LF
    that text mode made from an LF back to LF: the lines, whatever their ends."""
    return data.replace(b"\r\n", b"\n") if TEXT_MODE else data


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
        argv0=None, wrapper=(), timeout=120, stdin_path=None, env=None, stdout_fd=None,
        text_mode_aware=False):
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
    text_mode_aware: the test expects what text-mode reading makes of its
                 input, so it runs wherever the input holds CR LF or 0x1A
    The status is the exit status, or 128 + N for death by signal N.

    Where the programs are not POSIX programs, a run that needs what only
    POSIX has (an argv[0] of the caller's choice, a wrapper, a device as
    standard output, a named pipe or a directory set up by `setup`, a
    directory as standard input) is skipped, and so is one whose input
    text-mode reading would change; standard output and standard error
    are compared as lines.
    """
    if argv0 is not None:
        skip_unless_posix("starting a program under another name")
    if wrapper:
        skip_unless_posix("a wrapper around the program (%s)" % wrapper[0])
    if stdout_path is not None:
        skip_unless_posix("standard output on %s" % stdout_path)
    if stdout_fd is not None:
        skip_unless_posix("a standard output that fails every write")
    if stdin_path is not None:
        skip_unless_posix("a directory as standard input")
    if setup is not None and getattr(setup, "posix_only", None):
        skip_unless_posix(setup.posix_only)
    if not text_mode_aware:
        skip_on_text_mode(stdin, *(files or {}).values())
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
            if RUNNER:
                line, executable = command(name, args), None
            elif wrapper:
                line, executable = [*wrapper, exe, *args], None
            else:
                line, executable = [argv0 or exe, *args], exe
            proc = subprocess.run(line, executable=executable,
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
        return Result(text_lines(proc.stdout or b""), text_lines(proc.stderr), status)


# Why a long token from a pipe is not tested for time outside POSIX.
ONE_READ_PER_REFILL = ("a long token from a pipe in linear time: Windows and WebAssembly"
                       " read once per refill, so a token is scanned again at each")


def posix_only(what, setup):
    """Marks a `setup` function for run() as one that needs what only POSIX
    has (`what` says what), so that run() skips it elsewhere."""
    setup.posix_only = what
    return setup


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
