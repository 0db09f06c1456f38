"""The playground page as a person uses it, in headless chromium: typing
into each program's view, ticking switch_checker's switches, following a
link, opening the page from disk and from a web server; what is shown is
read back and compared with the native program's run of the same input.
Writes one screenshot of each view to SCREENSHOT_DIR."""
import functools
import http.server
import os
import sys
import threading
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from harness import run  # noqa: E402
from browser import PAGE_DIR, PAGE_URL, SHOWN, Browser, PageCase  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


class Page(PageCase):
    def test_ddl_lexer_typed(self):
        self.browser.open("#program=ddl_lexer")
        text = "CREATE TABLE t1 (\n\tid INTEGER NOT NULL,\n\tname VARCHAR(20));\n"
        self.type_into("source", text)
        self.assertShows(run("ddl_lexer", files={"test.txt": text}))
        self.assertEqual(self.element("command").text, "$ ddl_lexer")
        self.browser.screenshot("ddl_lexer")

    def test_query_lexer_typed_line(self):
        self.browser.open("#program=query_lexer")
        line = "SELECT id, name FROM customers WHERE id < 100;"
        self.type_into("line", line)
        self.assertShows(run("query_lexer", stdin=line + "\n"))
        self.browser.screenshot("query_lexer")

    def test_const_fold_view(self):
        self.browser.open()
        self.view("const_fold")
        self.assertShows(run("const_fold"))
        self.browser.screenshot("const_fold")

    def test_switch_checker_explained_and_marked(self):
        self.browser.open("#program=switch_checker")
        text = "switch (x) {\n    case 1:\n\tspeed = speed + ;\n}\n"
        self.type_into("source", text)
        self.assertShows(run("switch_checker", args=["switch.txt"], files={"switch.txt": text}))
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#backdrop mark.error"), [])

        for switch in ("explain", "trace"):
            self.driver.find_element(By.NAME, switch).click()
            self.wait_idle()
        native = run("switch_checker", args=["switch.txt"], files={"switch.txt": text},
                     env={"SWITCH_CHECKER_EXPLAIN": "1", "SWITCH_CHECKER_TRACE": "1"})
        self.assertShows(native)
        self.assertIn(b"switch.txt:3:18: syntax error", native.stderr)
        # The mark stands on line 3, column 18 (bytes, the tab one of them): the ';'.
        mark = self.driver.execute_script("""
            const mark = document.querySelector('#backdrop mark.error');
            const before = document.createRange();
            before.setStart(mark.parentNode, 0);
            before.setEndBefore(mark);
            return [mark.textContent, before.toString(), mark.title];""")
        self.assertEqual(mark[0], ";")
        self.assertEqual(mark[1], "switch (x) {\n    case 1:\n\tspeed = speed + ")
        self.assertEqual(mark[2], "line 3, column 18")
        self.assertIn("explain=1", self.driver.current_url)
        self.assertIn("trace=1", self.driver.current_url)
        self.browser.screenshot("switch_checker")

    def test_every_error_marked_and_the_tree(self):
        self.browser.open("#program=switch_checker&explain=1")
        text = "switch (x) {\n case 1: a = ;\n case 2: b = + c;\n}\n"
        self.type_into("source", text)
        self.assertEqual(self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#backdrop mark.error'),"
            " m => [m.textContent, m.title]);"),
            [[";", "line 2, column 14"], ["+", "line 3, column 14"]])
        self.driver.find_element(By.NAME, "tree").click()
        self.wait_idle()
        native = run("switch_checker", args=["switch.txt"], files={"switch.txt": text},
                     env={"SWITCH_CHECKER_EXPLAIN": "1", "SWITCH_CHECKER_TREE": "1"})
        self.assertIn(b"help: delete '+'", native.stderr)
        self.assertShows(native)

    def test_mark_follows_utf8_and_end_of_input(self):
        # Columns count bytes: 'é' is two of them. At the end of the input
        # the mark is an empty place after the last character.
        self.browser.open("#program=switch_checker&explain=1")
        self.type_into("source", "switch (é) {")
        self.assertEqual(self.driver.execute_script(
            "const m = document.querySelector('#backdrop mark.error');"
            "return [m.previousSibling.textContent, m.textContent];"), ["switch (", "é"])
        # A mark after 'é' on its line stands two bytes further than it would
        # if characters were counted.
        self.type_into("source", "switch (é) { case 1: a = ; }")
        self.assertEqual(self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#backdrop mark.error'),"
            " m => [m.textContent, m.title]);"),
            [["é", "line 1, column 9"], [";", "line 1, column 27"]])
        self.type_into("source", "switch (x) {\n case 1: a = 1;")
        self.assertEqual(self.driver.execute_script(
            "const m = document.querySelector('#backdrop mark.error');"
            "return [m.previousSibling.textContent, m.classList.contains('at-end')];"),
            ["switch (x) {\n case 1: a = 1;", True])

    def test_bytes_that_do_not_print(self):
        # Given through a link: control bytes, DEL, and 'é', whose two bytes
        # ddl_lexer lists apart, each an OTHER of its own.
        text = "a\x01b\x1bc\x7f é"
        self.browser.open("#program=ddl_lexer&" + urllib.parse.urlencode({"input": text}))
        native = run("ddl_lexer", files={"test.txt": text.encode("utf-8")})
        self.assertShows(native)
        text, copied, escapes = self.driver.execute_script(SHOWN, "stdout")
        # A selection of a whole <pre> leaves out its last newline.
        self.assertEqual(copied + "\n", text)
        self.assertEqual(escapes, ['"\\\\x01"', '"\\\\x1B"', '"\\\\x7F"', '"\\\\xC3"', '"\\\\xA9"'])
        self.assertIn("OTHER: \x01\n", copied)

    def test_a_link_reproduces_the_state(self):
        self.browser.open("#program=switch_checker")
        self.type_into("source", "switch (a) { case 1 }")
        self.driver.find_element(By.NAME, "explain").click()
        self.wait_idle()
        link = self.driver.current_url
        before = self.shown()
        self.browser.open(url=link)
        self.assertEqual(self.element("source").get_attribute("value"), "switch (a) { case 1 }")
        self.assertTrue(self.driver.find_element(By.NAME, "explain").is_selected())
        self.assertEqual(self.shown(), before)
        self.assertIn(b"expecting ':'", run("switch_checker", args=["switch.txt"],
                                            files={"switch.txt": "switch (a) { case 1 }"},
                                            env={"SWITCH_CHECKER_EXPLAIN": "1"}).stderr)

    def test_sample_one_click_away(self):
        self.browser.open("#program=switch_checker&input=")
        self.driver.find_element(By.XPATH, '//button[text()="samples/switch_rejected.txt"]').click()
        self.wait_idle()
        with open(os.path.join(HERE, "..", "..", "samples", "switch_rejected.txt"), "rb") as f:
            sample = f.read()
        self.assertEqual(self.element("source").get_attribute("value").encode(), sample)
        self.assertShows(run("switch_checker", args=["switch.txt"], files={"switch.txt": sample}))

    def test_each_change_is_a_fresh_run_after_a_pause(self):
        # A run starts once typing has paused for 150 ms, and every run
        # starts the program afresh: nothing is left of the last one.
        self.browser.open("#program=ddl_lexer&input=")
        field = self.element("source")
        field.click()
        field.send_keys("CREATE TABLE")
        self.wait_idle()
        self.assertGreaterEqual(self.driver.execute_script(
            "const t = compilerStages.timing; return t.lastRun.started - t.lastChange;"), 150)
        self.assertShows(run("ddl_lexer", files={"test.txt": "CREATE TABLE"}))
        field.send_keys(Keys.BACKSPACE * 6)
        self.wait_idle()
        self.assertShows(run("ddl_lexer", files={"test.txt": "CREATE "}))


class PhoneAndKeyboard(PageCase):
    """The page on a phone and from the keyboard alone, and checked by an
    accessibility checker (axe-core, loaded into the page by the test)."""

    def phone(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})

    def test_phone_shows_the_verdict_after_typing(self):
        self.phone()
        self.browser.open("#program=switch_checker&explain=1")
        self.type_into("source", "switch (x) {\n case 1: a = b c;\n}\n")
        shown = self.script("""
            const bottom = e => e.getBoundingClientRect().bottom;
            const first = document.querySelector('#lesson-list li.error');
            return [scrollY, innerHeight, document.documentElement.scrollWidth, innerWidth,
                    document.getElementById('stdout').textContent, bottom(document.getElementById('stdout')),
                    first.textContent.split('\\n')[0], bottom(first)];""")
        scroll, height, page_width, width, verdict, verdict_bottom, first, first_bottom = shown
        self.assertEqual(scroll, 0)
        self.assertEqual(verdict, "Input rejected: syntax error\n")
        self.assertLessEqual(verdict_bottom, height)
        self.assertTrue(first.startswith("switch.txt:2:16: syntax error"), first)
        self.assertLessEqual(first_bottom, height)
        self.assertLessEqual(page_width, width)
        self.browser.screenshot("phone_switch_checker")

    def tab_stops(self, limit=200):
        """The elements that Tab reaches, in order, from the top of the page
        (Esc before Tab in the editor, whose Tab types a tab), each with
        whether its focus shows: an outline on it or on the editor around it."""
        self.script("const top = document.querySelector('h1'); top.tabIndex = -1; top.focus();")
        stops = []
        for _ in range(limit):
            if self.script("return document.activeElement.id") == "source":
                ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            stop = self.script("""
                const e = document.activeElement;
                if (e === document.body) return null;
                const shows = x => { const s = getComputedStyle(x);
                    return s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2; };
                const around = e.closest('.editor, .line-editor');
                return [e.id || e.getAttribute('name') || e.textContent.slice(0, 40),
                        e.dataset.key || '', shows(e) || (around !== null && shows(around))];""")
            if stop is None or (stops and stop == stops[0]):
                break
            stops.append(stop)
        return stops

    CONTROLS = """
        return Array.from(document.querySelectorAll(
                'button, input, textarea, select, a[href], [tabindex="0"]'),
            e => e).filter(e => !e.disabled && e.getClientRects().length > 0
                                && getComputedStyle(e).visibility !== 'hidden')
          .map(e => e.id || e.getAttribute('name') || e.textContent.slice(0, 40));"""

    def test_every_control_by_keyboard(self):
        for fragment in ("#program=ddl_lexer&explain=1", "#program=switch_checker&explain=1",
                         "#program=query_lexer&explain=1", "#program=const_fold"):
            with self.subTest(fragment=fragment):
                self.browser.open(fragment)
                self.wait_idle()
                controls = self.script(self.CONTROLS)
                stops = self.tab_stops()
                reached = [name for name, _, _ in stops]
                self.assertEqual([c for c in controls if c not in reached], [])
                self.assertEqual([name for name, _, shows in stops if not shows], [])

    def test_keyboard_in_the_token_list(self):
        # The token list is one Tab stop; the arrow keys move in it, and the
        # token in focus is lit in the editor.
        self.browser.open("#program=ddl_lexer&explain=1&input=" + "CREATE TABLE t")
        self.wait_idle()
        first = self.driver.find_element(By.CSS_SELECTOR, "#lesson-list li.token")
        self.assertEqual(self.script(
            "return Array.from(document.querySelectorAll('#lesson-list li.token'), li => li.tabIndex)"),
            [0, -1, -1])
        first.send_keys(Keys.ARROW_DOWN)
        self.assertEqual(self.script("return document.activeElement.querySelector('.row').textContent"),
                         "TABLE")
        self.assertEqual(self.script("return document.querySelector('#backdrop .lit').textContent"),
                         "TABLE")
        self.script("document.activeElement.blur()")
        self.assertEqual(self.script(
            "return Array.from(document.querySelectorAll('#lesson-list li.token'), li => li.tabIndex)"),
            [-1, 0, -1])

    def test_accessibility(self):
        for fragment in ("#program=ddl_lexer&explain=1", "#program=switch_checker&explain=1",
                         "#program=switch_checker&explain=1&tree=1&trace=1",
                         "#program=query_lexer&explain=1", "#program=const_fold&explain=1"):
            with self.subTest(fragment=fragment):
                self.browser.open(fragment)
                self.wait_idle()
                self.assertEqual(self.serious_violations(), [])

    def test_fragment_keeps_every_view(self):
        self.browser.open("#program=ddl_lexer")
        self.type_into("source", "CREATE TABLE a")
        self.driver.find_element(By.NAME, "explain").click()
        self.view("switch_checker")
        self.type_into("source", "switch (y) {")
        self.driver.find_element(By.NAME, "tree").click()
        self.view("query_lexer")
        self.type_into("line", "SELECT b")
        self.view("const_fold")
        self.type_into("source", "+ 1 2 t\n")
        link = self.driver.current_url
        self.browser.open("#program=ddl_lexer")
        self.browser.open(url=link)
        self.assertEqual(self.element("source").get_property("value"), "+ 1 2 t\n")
        for view, field, text, ticked in [("ddl_lexer", "source", "CREATE TABLE a", ["explain"]),
                                          ("switch_checker", "source", "switch (y) {", ["tree"]),
                                          ("query_lexer", "line", "SELECT b", [])]:
            with self.subTest(view=view):
                self.view(view)
                self.assertEqual(self.element(field).get_property("value"), text)
                self.assertEqual([b.get_attribute("name") for b in self.driver.find_elements(
                    By.CSS_SELECTOR, "#switches input") if b.is_selected()], ticked)


class Loading(unittest.TestCase):
    """The page as files: what it holds, and where it may be opened from."""

    def test_size(self):
        total = sum(os.path.getsize(os.path.join(PAGE_DIR, name)) for name in os.listdir(PAGE_DIR))
        self.assertLessEqual(total, 1_500_000)

    def loaded_from(self, url):
        """Every URL that opening the page and running each program asks
        for, and the first line the page shows."""
        browser = Browser(log_requests=True)
        try:
            browser.open(url=url)
            for name in ("switch_checker", "query_lexer", "const_fold"):
                browser.driver.find_element(
                    By.CSS_SELECTOR, '#views button[data-view="%s"]' % name).click()
            browser.wait_for("return compilerStages.idle()")
            first_line = browser.driver.execute_script(
                "return document.getElementById('stdout').textContent.split('\\n')[0]")
            # data: URLs (emscripten's inlined WebAssembly among them) are
            # read from the page itself.
            return [r for r in browser.requests(url) if not r.startswith("data:")], first_line
        finally:
            browser.close()

    def test_from_disk_nothing_leaves_the_folder(self):
        requests, first_line = self.loaded_from(PAGE_URL)
        folder = "file://" + os.path.abspath(PAGE_DIR) + "/"
        self.assertEqual([r for r in requests if not r.startswith(folder)], [])
        self.assertEqual(sorted(set(r[len(folder):] for r in requests)),
                         sorted(os.listdir(PAGE_DIR)))
        self.assertEqual(first_line, "Before Constant Folding:")

    def test_from_a_web_server(self):
        handler = functools.partial(QuietHandler, directory=PAGE_DIR)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            origin = "http://127.0.0.1:%d/" % server.server_address[1]
            requests, first_line = self.loaded_from(origin + "index.html")
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual([r for r in requests if not r.startswith(origin)], [])
        self.assertEqual(first_line, "Before Constant Folding:")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


if __name__ == "__main__":
    unittest.main(verbosity=2)
