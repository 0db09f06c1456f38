#!/usr/bin/python3
"""How fast the playground answers, in headless chromium, beside the native
programs on the same input (make bench-playground; bench/README.md).

  load     a fresh page opened from disk until its first output is shown
           (ms since the navigation began), LOADS times;
  typing   a 10 KB input (query_lexer: a line of 998 bytes and its newline, near its longest) whose
           last character is typed as a key; from the moment the debounce
           fires (the run starts) to the moment the output is in the page,
           TYPES times;
  native   the native program on the same input, in the same session: its
           median wall time started from Python, less that of /bin/true.

usage: bench/playground.py [LOADS [TYPES]]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "playground"))
from browser import Browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

BIN = os.path.join(ROOT, "build", "bin")
SIZE = 10 * 1024


def sample(name):
    with open(os.path.join(ROOT, "samples", name), encoding="utf-8") as f:
        return f.read()


def repeated(text, size):
    return (text * (size // len(text) + 1))[:size - 1] + "\n"


def switch_input(size):
    clause = "    case %d:\n        speed = speed + step * 2 - limit;\n        break;\n"
    body, n = "", 1
    while len(body) + len(clause) + 40 < size:
        body += clause % n
        n += 1
    text = "switch (command) {\n" + body + "}\n"
    return text + " " * (size - len(text) - 1) + "\n"


# (view, field, input)
CASES = [
    ("ddl_lexer", "source", repeated(sample("test.txt"), SIZE)),
    ("switch_checker", "source", switch_input(SIZE)),
    ("query_lexer", "line", ("SELECT id, name FROM customers WHERE id < 100 AND " * 30)[:998]),
]


def wall_ms(command, folder, stdin_path, runs):
    """Median wall time of `command` started from Python, in ms."""
    times = []
    for _ in range(runs):
        with open(stdin_path, "rb") as stdin:
            start = time.perf_counter()
            subprocess.run(command, cwd=folder, stdin=stdin, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
            times.append(time.perf_counter() - start)
    return 1000 * statistics.median(times)


def native_ms(view, text, runs=200):
    """The native program's median run on the same input, less that of
    /bin/true started the same way (the cost of starting any program)."""
    with tempfile.TemporaryDirectory() as folder:
        name = {"ddl_lexer": "test.txt", "switch_checker": "switch.txt", "query_lexer": "line.txt"}[view]
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text + ("\n" if view == "query_lexer" else ""))
        command = [os.path.join(BIN, view)] + (["switch.txt"] if view == "switch_checker" else [])
        stdin = path if view == "query_lexer" else os.devnull
        program = wall_ms(command, folder, stdin, runs)
        nothing = wall_ms(["true"], folder, stdin, runs)
        return program, nothing


def main():
    loads = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    types = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    first_output = []
    for _ in range(loads):
        browser = Browser()
        try:
            browser.open()
            first_output.append(browser.driver.execute_script("return compilerStages.timing.firstOutput"))
        finally:
            browser.close()
    print("load to first output (ddl_lexer on its sample), %d fresh browsers: median %.0f ms, max %.0f ms"
          % (loads, statistics.median(first_output), max(first_output)))

    browser = Browser()
    try:
        for view, field, text in CASES:
            browser.open("#" + urllib.parse.urlencode({"program": view, "input": text[:-1]}))
            element = browser.driver.find_element(By.ID, field)
            element.click()
            element.send_keys(Keys.CONTROL + Keys.END)
            shown = []
            parts = []
            for k in range(types):
                element.send_keys(text[-1] if k % 2 == 0 else Keys.BACKSPACE)
                browser.wait_for("return compilerStages.idle()")
                shown.append(browser.driver.execute_script("return compilerStages.timing.lastRun.ms"))
                parts.append(browser.driver.execute_script(
                    "const t = compilerStages.timing.lastRun;"
                    "return [t.ran - t.started, t.laidOut - t.ran, t.shown - t.laidOut];"))
            program, nothing = native_ms(view, text)
            print("%-15s %5d bytes: debounce to output shown, median %5.1f ms, max %5.1f ms;"
                  " native run %4.2f ms (%.2f ms, true %.2f ms)"
                  % (view, len(text.encode()), statistics.median(shown), max(shown),
                     program - nothing, program, nothing))
            print("%15s of which the run %.1f ms, output laid out %.1f ms, painted %.1f ms (medians)"
                  % ("", *(statistics.median(p[k] for p in parts) for k in range(3))))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
