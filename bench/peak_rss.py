#!/usr/bin/env python3
"""Prints the peak resident memory of one run of a program, in kB.

    peak_rss.py DIR PROGRAM [ARG...]

Runs PROGRAM in folder DIR with standard output thrown away and prints the
high-water mark of its resident set (VmHWM), read from /proc when the
program is about to exit. ru_maxrss from wait4 will not do: it also counts
the memory of this Python process, which the child holds until its exec.
The program is traced only to be stopped at its exit; it runs at full speed
in between.
"""
import ctypes
import os
import signal
import sys

PTRACE_TRACEME = 0
PTRACE_CONT = 7
PTRACE_SETOPTIONS = 0x4200
PTRACE_O_TRACEEXIT = 0x40
PTRACE_EVENT_EXIT = 6

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long


def ptrace(request, pid, data=0):
    if libc.ptrace(request, pid, None, ctypes.c_void_p(data)) == -1:
        err = ctypes.get_errno()
        sys.exit("peak_rss.py: ptrace: %s" % os.strerror(err))


def high_water_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    sys.exit("peak_rss.py: no VmHWM for process %d" % pid)


def main():
    folder, argv = sys.argv[1], sys.argv[2:]
    pid = os.fork()
    if pid == 0:
        try:
            os.chdir(folder)
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 1)
            ptrace(PTRACE_TRACEME, 0)
            os.execv(argv[0], argv)
        finally:
            os._exit(127)
    # The first stop is the trap right after the exec.
    _, status = os.waitpid(pid, 0)
    if not os.WIFSTOPPED(status):
        sys.exit("peak_rss.py: %s did not start" % argv[0])
    ptrace(PTRACE_SETOPTIONS, pid, PTRACE_O_TRACEEXIT)
    ptrace(PTRACE_CONT, pid)
    peak = None
    while True:
        _, status = os.waitpid(pid, 0)
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            break
        stop = os.WSTOPSIG(status)
        if stop == signal.SIGTRAP and status >> 16 == PTRACE_EVENT_EXIT:
            peak = high_water_kb(pid)
            ptrace(PTRACE_CONT, pid)
        else:
            ptrace(PTRACE_CONT, pid, stop)  # pass the signal on
    code = os.waitstatus_to_exitcode(status)
    if code != 0 or peak is None:
        sys.exit("peak_rss.py: %s failed (status %d)" % (argv[0], code))
    print(peak)


if __name__ == "__main__":
    main()
