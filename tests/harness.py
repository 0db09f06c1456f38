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
import dataclasses
import importlib
import json
import os
import pty
import shlex
import subprocess
import sys
import tempfile
import threading
import unittest
from typing import NamedTuple

HERE = os.path.dirname(os.path.abspath(__file__))
# Made absolute here, since every program runs in a folder of its own.
BIN_DIR = os.path.abspath(os.environ.get("BIN_DIR") or os.path.join(HERE, "..", "build", "bin"))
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
    if what is ONE_READ_PER_REFILL and ONE_READ_BUILD:
        raise unittest.SkipTest("%s: not on the one-read build" % what)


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


# Why a long token from a pipe is not timed outside POSIX (run's posix_only),
# nor on the one-read build: a POSIX build whose scanners take the refill
# path of Windows and WebAssembly (ONE_READ_PER_REFILL in CMake), so that
# the native suite runs that path.
ONE_READ_PER_REFILL = ("a long token from a pipe in linear time: Windows and WebAssembly"
                       " read once per refill, so a token is scanned again at each")
ONE_READ_BUILD = os.environ.get("ONE_READ_PER_REFILL") == "1"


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
    """A descriptor for standard output, made as LOST_STDOUT says. Only
    where the programs run natively: an emulator reports failed writes its
    own way."""
    skip_unless_posix("standard outputs whose writes fail, as POSIX reports them")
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
# its status, its peak resident memory and its CPU time in user mode: a
# fresh Python's only child, its figures are RUSAGE_CHILDREN's (the peak in
# KiB on Linux).
MEASURED_RUN = """
import json, resource, subprocess, sys
done = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
json.dump({"stdout": done.stdout.decode("latin-1"), "stderr": done.stderr.decode("latin-1"),
           "status": done.returncode, "peak_kib": usage.ru_maxrss,
           "user_seconds": usage.ru_utime}, sys.stdout)
"""


class Measured(NamedTuple):
    result: "Result"
    peak_kib: int
    user_seconds: float


def run_measured(name, args=(), cwd=None, timeout=120):
    """Runs program `name` in `cwd`: its Result, peak memory and CPU time.
    Only a native program's own figures are measured: elsewhere the test is
    skipped."""
    skip_unless_posix("the memory and time of the program alone (an emulator runs it)")
    done = subprocess.run([sys.executable, "-c", MEASURED_RUN, program(name), *args], cwd=cwd,
                          stdout=subprocess.PIPE, check=True, timeout=timeout)
    outcome = json.loads(done.stdout)
    return Measured(Result(raw(outcome["stdout"]), raw(outcome["stderr"]), outcome["status"]),
                    outcome["peak_kib"], outcome["user_seconds"])


def raw(text):
    """The bytes of a table text (Latin-1: one character, one byte)."""
    return text if isinstance(text, bytes) else text.encode("latin-1")


def lines(*texts):
    """The bytes of token lines, each ended by a newline."""
    return b"".join(raw(t) + b"\n" for t in texts)


def make_dir(name):
    """A `setup` that makes the folder `name`."""
    return lambda folder: os.mkdir(os.path.join(folder, name))


class Result(NamedTuple):
    stdout: bytes
    stderr: bytes
    status: int


def start_writer(path, contents, piece):
    """A thread that writes `contents` into the named pipe at `path` in pieces
    of `piece` bytes and then closes it. A program that stops reading (its
    verdict fell before the end) ends the writing early."""
    def write():
        try:
            fd = os.open(path, os.O_WRONLY)
        except OSError:
            return
        try:
            view = memoryview(contents)
            while view:
                view = view[os.write(fd, view[:piece]):]
        except OSError:
            pass
        finally:
            os.close(fd)
    thread = threading.Thread(target=write, daemon=True)
    thread.start()
    return thread


def stop_writer(path, thread):
    """Ends a writer whose program has exited: one still waiting for a reader
    is let through, and the reader gone, its writes fail at once."""
    if thread.is_alive():
        try:
            os.close(os.open(path, os.O_RDONLY | os.O_NONBLOCK))
        except OSError:
            pass
    thread.join(10)


@dataclasses.dataclass(frozen=True)
class Run:
    """One run of a built program, in a new temporary folder. Only `name`
    is needed; every other field left as it is means "nothing special".

    name:        the program, a name in BIN_DIR or a path
    args:        its arguments
    files:       {relative path: contents} written in the folder first
    stdin:       the bytes of standard input
    env:         variables to set for the program over the test's own; a
                 value of None removes that variable
    timeout:     seconds the run may take
    fifos:       {relative path: contents} made named pipes that a writer
                 fills in pieces of `fifo_piece` bytes and then closes
    held_fifos:  {relative path: contents} made named pipes holding
                 `contents` (at most 64 KiB) whose writer keeps its end open
                 until the program has exited, so they never reach their end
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
    text_mode_aware: the test expects what text-mode reading makes of its
                 input, so it runs wherever the input holds CR LF or 0x1A
    posix_only:  the reason why the run tells something only where the
                 programs are POSIX programs; elsewhere it is skipped
    """
    name: str
    args: tuple = ()
    files: dict = None
    stdin: bytes = b""
    env: dict = None
    timeout: float = 120
    fifos: dict = None
    fifo_piece: int = 1 << 20
    held_fifos: dict = None
    setup: object = None
    stdout_path: str = None
    stdout_fd: int = None
    argv0: str = None
    wrapper: tuple = ()
    stdin_path: str = None
    text_mode_aware: bool = False
    posix_only: str = None

    def skip_where_impossible(self):
        """Skips the running test (or subtest) where the platform cannot
        make this run, with the reason."""
        if self.argv0 is not None:
            skip_unless_posix("starting a program under another name")
        if self.wrapper:
            skip_unless_posix("a wrapper around the program (%s)" % self.wrapper[0])
        if self.stdout_path is not None:
            skip_unless_posix("standard output on %s" % self.stdout_path)
        if self.stdout_fd is not None:
            skip_unless_posix("a standard output that fails every write")
        if self.stdin_path is not None:
            skip_unless_posix("a directory as standard input")
        if self.posix_only is not None:
            skip_unless_posix(self.posix_only)
        if (self.fifos or self.held_fifos) and PLATFORM == "windows":
            raise unittest.SkipTest("a named pipe as the input: Windows has no FIFO in its file"
                                    " system (and Wine opens a Unix one only now and then)")
        if (self.fifos or self.held_fifos) and PLATFORM == "wasm":
            raise unittest.SkipTest("a named pipe as the input: node's file layer in emscripten"
                                    " fails every read of one")
        if not self.text_mode_aware:
            skip_on_text_mode(self.stdin, *(self.files or {}).values(),
                              *(self.fifos or {}).values(), *(self.held_fifos or {}).values())


def run(name, args=(), **how):
    """Runs program `name` with `args` as Run(name, args, **how) describes:
    its Result. The status is the exit status, or 128 + N for death by
    signal N."""
    return execute(Run(name, tuple(args), **how))


def execute(run):
    """Carries out a Run: the one function every run goes through (the
    playground's tables put their own in its place, to run each again in
    the page)."""
    run.skip_where_impossible()
    with tempfile.TemporaryDirectory() as folder:
        for path, contents in (run.files or {}).items():
            with open(os.path.join(folder, path), "wb") as f:
                f.write(raw(contents))
        writers = []
        held = []
        try:
            for path, contents in (run.fifos or {}).items():
                path = os.path.join(folder, path)
                os.mkfifo(path)
                writers.append((path, start_writer(path, raw(contents), run.fifo_piece)))
            for path, contents in (run.held_fifos or {}).items():
                path = os.path.join(folder, path)
                os.mkfifo(path)
                # Read-write, so the open does not wait for a reader.
                held.append(os.open(path, os.O_RDWR))
                os.write(held[-1], raw(contents))
            if run.setup:
                run.setup(folder)
            return run_in(folder, run)
        finally:
            for fd in held:
                os.close(fd)
            for path, thread in writers:
                stop_writer(path, thread)


# Wine now and then fails to start a program: about one start in a few
# hundred ends at once with status 1 and nothing written ("failed to map the
# shared user data", where its messages are on), the address it needs being
# taken in that process. None of the programs ends with status 1 without
# saying why on standard error, so such a run is Wine's and is made again.
WINE_STARTS = 3


def run_started(line, **how):
    """subprocess.run(line, **how), made again where Wine failed to start
    the program: status 1 and nothing on either stream."""
    for _ in range(WINE_STARTS if PLATFORM == "windows" else 1):
        proc = subprocess.run(line, **how)
        if not (proc.returncode == 1 and not proc.stdout and not proc.stderr):
            break
        print("\nwine did not start %s (status 1, no output); run again" % " ".join(line),
              file=sys.stderr)
    return proc


def run_in(folder, run):
    """Starts the program of `run` in `folder`, made ready, and waits for it."""
    exe = program(run.name)
    out = (open(run.stdout_path, "wb") if run.stdout_path
           else run.stdout_fd if run.stdout_fd is not None else subprocess.PIPE)
    if run.stdin_path is not None:
        source = os.open(os.path.join(folder, run.stdin_path), os.O_RDONLY)
        feed = {"stdin": source}
    else:
        source = None
        feed = {"input": raw(run.stdin)}
    try:
        if RUNNER:
            line, executable = command(run.name, run.args), None
        elif run.wrapper:
            line, executable = [*run.wrapper, exe, *run.args], None
        else:
            line, executable = [run.argv0 or exe, *run.args], exe
        proc = run_started(line, executable=executable,
                           cwd=folder, stdout=out, stderr=subprocess.PIPE,
                           env={name: value
                                for name, value in {**os.environ, **(run.env or {})}.items()
                                if value is not None},
                           timeout=run.timeout,
                           # Python ignores SIGPIPE; left as it is, the child does too.
                           restore_signals=run.stdout_fd is None,
                           **feed)
    finally:
        if run.stdout_path:
            out.close()
        if source is not None:
            os.close(source)
    status = proc.returncode if proc.returncode >= 0 else 128 - proc.returncode
    return Result(text_lines(proc.stdout or b""), text_lines(proc.stderr), status)


class ProgramTest(unittest.TestCase):
    maxDiff = None

    def assertRun(self, result, stdout=b"", stderr=b"", status=0, path=None):
        """Compare all three outcomes at once. `stderr` may be a function
        that is given the bytes and returns whether they are right. `path`
        names the way the program was run, for the failure message."""
        if callable(stderr):
            stderr_ok = stderr(result.stderr)
        else:
            stderr_ok = result.stderr == raw(stderr)
        expected = (raw(stdout), stderr if callable(stderr) else raw(stderr), status)
        if result.stdout != expected[0] or not stderr_ok or result.status != status:
            self.fail(("\n  run:      %s" % path if path else "")
                      + "\n  expected: stdout=%r\n            stderr=%r\n            status=%r"
                        "\n  got:      stdout=%r\n            stderr=%r\n            status=%r"
                      % (expected[0], expected[1], status,
                         result.stdout[:2000], result.stderr[:2000], result.status))


def test_modules(folder, but=()):
    """The modules of the test tables tests/FOLDER/test_*.py, but those
    named in `but`, imported as each imports its neighbours when run as a
    script: with its own folder first on the path. A neighbour whose name a
    module of another folder holds (each lister has a test_tokens) is
    imported again from this folder."""
    folder = os.path.join(HERE, folder)
    names = sorted(name[:-len(".py")] for name in os.listdir(folder) if name.endswith(".py"))
    for name in names:
        found = getattr(sys.modules.get(name), "__file__", None)
        if found and os.path.dirname(os.path.abspath(found)) != folder:
            del sys.modules[name]
    sys.path.insert(0, folder)
    try:
        return [importlib.import_module(name) for name in names
                if name.startswith("test_") and name not in but]
    finally:
        sys.path.remove(folder)


def main():
    unittest.main(verbosity=2)
