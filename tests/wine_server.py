"""Keeps one wine server for the whole suite of the Windows build, so that
each run of a program under Wine does not start one of its own (a third of
a second each, where the run itself takes a few hundredths).

usage: wine_server.py start WINE WINESERVER | stop WINESERVER
start makes the Wine prefix (WINEPREFIX) if it is new, which takes some
seconds once, and leaves a server that lasts until stop, or a minute after
its last program; stop ends that server and anything left running in it.
"""
import subprocess
import sys

action = sys.argv[1]
quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
if action == "start":
    wine, wineserver = sys.argv[2:4]
    # A server whose output stays open would hold CTest until it ends.
    subprocess.run([wineserver, "-p60"], **quiet)
    subprocess.run([wine, "wineboot", "--init"], check=True, **quiet)
else:
    subprocess.run([sys.argv[2], "-k"], **quiet)
