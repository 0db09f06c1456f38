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
  pictures switch_checker's pictures of a 50-line statement: with the tree
           switch on, a key typed until the run's output and the tree drawn
           from it are painted (TYPES times), and a node clicked until its
           span is marked in the editor; with the trace switch on, every
           step of the trace taken with the arrow key, from the key's event
           until the step is painted; and the same for a trace of over
           10,000 steps (a statement that fills the parser's stack).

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


def fifty_lines():
    """An accepted statement of 50 lines: 12 clauses of 4 lines."""
    clause = ("    case %d:\n        speed = speed + step * %d;\n"
              "        limit = speed >= max || overheat;\n        break;\n")
    return "switch (command) {\n" + "".join(clause % (n, n) for n in range(1, 13)) + "}\n"


def summary(values):
    return "median %5.1f ms, max %5.1f ms" % (statistics.median(values), max(values))


def wait_painted(browser, timing):
    """Waits until the record compilerStagesPictures.`timing` has its paint
    time, and returns the record."""
    browser.wait_for("const t = compilerStagesPictures.%s; return t !== null && t.shown !== null" % timing)
    return browser.driver.execute_script("return compilerStagesPictures.%s" % timing)


def tree_figures(browser, text, types):
    browser.open("#" + urllib.parse.urlencode({"program": "switch_checker", "input": text[:-1], "tree": "1"}))
    field = browser.driver.find_element(By.ID, "source")
    field.click()
    field.send_keys(Keys.CONTROL + Keys.END)
    shown, drawn = [], []
    for k in range(types):
        field.send_keys(text[-1] if k % 2 == 0 else Keys.BACKSPACE)
        browser.wait_for("return compilerStages.idle()")
        shown.append(browser.driver.execute_script("return compilerStages.timing.lastRun.ms"))
        drawn.append(browser.driver.execute_script("return compilerStagesPictures.treeTiming.lastTree.ms"))
    nodes = browser.driver.execute_script("return compilerStagesPictures.treeLines()")
    clicked = []
    for k in range(types):
        # A node scrolled into view, as a person would, then clicked.
        line = nodes[(k * 37) % len(nodes)]
        browser.driver.execute_script("compilerStagesPictures.scrollToNode(arguments[0]);"
                                      "compilerStagesPictures.treeTiming.lastChoice = null", line)
        found = [e for e in browser.driver.find_elements(By.CSS_SELECTOR, "#tree-picture [data-node]")
                 if e.get_attribute("aria-label") == line]
        found[0].click()
        clicked.append(wait_painted(browser, "treeTiming.lastChoice")["shown"])
    print("tree, %d lines, %d nodes: a key typed to output and tree painted %s;"
          % (text.count("\n"), len(nodes), summary(shown)))
    print("%15s of which reading and drawing the tree %s; a node clicked to its span painted %s"
          % ("", summary(drawn), summary(clicked)))


def step_figures(browser, text, label, limit=None):
    browser.open("#program=switch_checker&trace=1")
    browser.driver.execute_script(
        "const s = document.getElementById('source'); s.value = arguments[0];"
        " s.dispatchEvent(new Event('input'));", text)
    browser.wait_for("return compilerStages.idle() && compilerStagesPictures.step() !== null", timeout=120)
    run_ms = browser.driver.execute_script("return compilerStages.timing.lastRun.ms")
    read_ms = browser.driver.execute_script("return compilerStagesPictures.stepTiming.lastTrace.ms")
    count = browser.driver.execute_script("return compilerStagesPictures.step().count")
    button = browser.driver.find_element(By.ID, "step-next")
    button.send_keys(Keys.HOME)
    wait_painted(browser, "stepTiming.lastStep")
    shown, drawn = [], []
    for k in range(1, min(count, limit or count)):
        browser.driver.execute_script("compilerStagesPictures.stepTiming.lastStep = null")
        button.send_keys(Keys.ARROW_RIGHT)
        record = wait_painted(browser, "stepTiming.lastStep")
        if record["step"] != k:
            raise RuntimeError("step %d shown for %d" % (record["step"], k))
        shown.append(record["shown"])
        drawn.append(record["drawn"])
    jumps = []
    for key in (Keys.END, Keys.HOME, "e") * 5:
        browser.driver.execute_script("compilerStagesPictures.stepTiming.lastStep = null")
        button.send_keys(key)
        jumps.append(wait_painted(browser, "stepTiming.lastStep")["shown"])
    print("%s, %d steps: debounce to output painted %.1f ms (reading the trace into steps %.1f ms);"
          " %d steps taken, key to step painted %s"
          % (label, count, run_ms, read_ms, len(shown), summary(shown)))
    print("%15s of which drawing the step %s; End, Home and e (the error) %s"
          % ("", summary(drawn), summary(jumps)))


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
        tree_figures(browser, fifty_lines(), types)
        step_figures(browser, fifty_lines(), "trace of the 50-line statement")
        step_figures(browser, "switch (x) { case 1: " + "a = " * 4995 + "1; }",
                     "trace of a full stack", limit=300)
    finally:
        browser.close()


if __name__ == "__main__":
    main()
