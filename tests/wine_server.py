"""Keeps one wine server for the whole suite of the Windows build, so that
each run of a program under Wine does not start one of its own (a third of
a second to three seconds each, where the run itself takes a few hundredths).

usage: wine_server.py start WINE WINESERVER | stop WINESERVER
start makes the Wine prefix (WINEPREFIX) if it is new, which takes some
seconds once, and leaves a server that lasts until stop, or a minute after
its last program; stop ends that server and anything left running in it.
"""
import os
import subprocess
import sys
import tempfile

action = sys.argv[1]
# A server whose output stays open would hold CTest until it ends.
quiet = {"timeout": 120, "stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
         "stderr": subprocess.DEVNULL}
if action == "start":
    wine, wineserver = sys.argv[2:4]
    # The server is started before the prefix is made, so that it is the one
    # with the long persistence: any program run first (wineboot here) would
    # start a server that ends a few seconds after its last program, and then
    # every later run would pay for a server of its own. A server can only
    # start in a folder that exists, so the prefix's folder comes first; and
    # one left from an earlier run, with whatever persistence, is ended.
    os.makedirs(os.environ["WINEPREFIX"], exist_ok=True)
    subprocess.run([wineserver, "-k"], **quiet)
    subprocess.run([wineserver, "-w"], **quiet)
    # Its error, if any, goes to a file: the server keeps what it is given.
    with tempfile.TemporaryFile() as errors:
        started = subprocess.run([wineserver, "-p60"], timeout=120, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=errors)
        if started.returncode != 0:
            errors.seek(0)
            sys.exit("wine_server.py: no wine server: %s" % errors.read().decode(errors="replace"))
    subprocess.run([wine, "wineboot", "--init"], check=True, **quiet)
else:
    subprocess.run([sys.argv[2], "-k"], **quiet)
