"""The page's lessons, in headless chromium, as a learner uses them: the
listers' tokens tied to their text (hover a token line and read the lexeme
lit in the editor; move the cursor and read the token line marked), each
note beside its token in one list as 2>&1 gives it; switch_checker's
diagnostics (click one and read the cursor; apply a help's fix and undo
it); the escapes of bytes that do not print, as the programs write them;
the const_fold view's own table. What the page shows is compared with the
native programs' runs of the same input."""
import os
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from harness import command, run  # noqa: E402
from browser import PageCase, copied_text  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


def both_streams(name, text, env):
    """What one place given both streams (2>&1) receives from the native
    lister run on `text` (test.txt for ddl_lexer, standard input for
    query_lexer)."""
    with tempfile.TemporaryDirectory() as folder:
        stdin = None
        if name == "ddl_lexer":
            with open(os.path.join(folder, "test.txt"), "wb") as f:
                f.write(text.encode("utf-8"))
        else:
            stdin = text.encode("utf-8")
        return subprocess.run(command(name), cwd=folder, input=stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, env=dict(os.environ, **env)).stdout


# The list's items: the text of each, and whether it is a token's.
ITEMS = """
    return Array.from(document.querySelectorAll('#lesson-list > li'),
                      li => [Array.from(li.querySelectorAll('.row'), r => r.textContent).join('\\n'),
                             li.classList.contains('token')]);
"""

# The text lit in an editor's backdrop.
LIT = """
    return Array.from(document.querySelectorAll(arguments[0] + ' .lit'),
                      e => e.classList.contains('at-end') ? '<end>' : e.textContent).join('');
"""


class Tokens(PageCase):
    def open_with(self, program, text, **switches):
        """Opens the page on a link that gives `program` its input (bytes
        that no key types among it) and ticks `switches`."""
        self.browser.open("#" + urllib.parse.urlencode(dict(program=program, input=text, **switches)))
        self.wait_idle()

    def hover_item(self, first_line, backdrop="#backdrop"):
        """Points at the token line whose first line is `first_line`; the
        lexeme then lit."""
        items = self.driver.find_elements(By.CSS_SELECTOR, "#lesson-list > li.token")
        item = next(li for li in items
                    if li.find_element(By.CSS_SELECTOR, ".row").text == first_line)
        ActionChains(self.driver).move_to_element(item).perform()
        return self.script(LIT, backdrop)

    def test_one_list_as_both_streams_give_it(self):
        text = "create TABLE t (\n\tnote CHAR, x\x01 \xe9)\n"
        self.open_with("ddl_lexer", text, explain=1)
        native = both_streams("ddl_lexer", text, {"DDL_LEXER_EXPLAIN": "1"})
        items = self.script(ITEMS)
        self.assertEqual("\n".join(text for text, _ in items) + "\n", copied_text(native))
        # The note stands in the item of the token it is about, after it.
        self.assertEqual(items[0], ['IDENTIFIER: create\ntest.txt:1:1: IDENTIFIER "create" (rule 29)'
                                    ' 1:1-1:6\ntest.txt:1:1: note: keywords are upper case:'
                                    ' "create" is an identifier; the keyword is CREATE', True])
        self.assertTrue(all(is_token for _, is_token in items))
        # Both streams stay there byte for byte, apart.
        self.assertFalse(self.element("stdout").is_displayed())
        self.element("apart").click()
        self.assertTrue(self.element("stdout").is_displayed())
        self.assertShows(run("ddl_lexer", files={"test.txt": text.encode("utf-8")},
                             env={"DDL_LEXER_EXPLAIN": "1"}))

    def test_hover_lights_the_lexeme(self):
        # A tab before a token, a two-word keyword, the two bytes of one
        # character, a control byte, a newline token, a second line.
        text = "\tid  NOT NULL,\n x\x01\xe9;"
        self.open_with("ddl_lexer", text, explain=1)
        for line, lexeme in [("IDENTIFIER: id", "id"), ("NOT_NULL", "NOT NULL"),
                             ("COMMA", ","), ("NEWLINE", "<end>"), ("IDENTIFIER: x", "x"),
                             ("OTHER: \x01", "\x01"), ("SEMICOLON", ";")]:
            with self.subTest(line=line):
                self.assertEqual(self.hover_item(line), lexeme)
        # Each byte of 'é' is a token of its own: both light the character.
        items = self.driver.find_elements(By.CSS_SELECTOR, "#lesson-list > li.token")
        high = [li for li in items if li.text.startswith("OTHER: \ufffd")]
        self.assertEqual(len(high), 2)
        for li in high:
            ActionChains(self.driver).move_to_element(li).perform()
            self.assertEqual(self.script(LIT, "#backdrop"), "\xe9")
        # The sample, a token pointed at.
        self.driver.find_element(By.XPATH, '//button[text()="samples/test.txt"]').click()
        self.wait_idle()
        self.assertEqual(self.hover_item("NOT_NULL"), "NOT NULL")
        self.browser.screenshot("ddl_lexer_tokens")

    def test_cursor_finds_its_token(self):
        text = "CREATE TABLE orders (id INTEGER);"
        self.browser.open("#program=ddl_lexer&explain=1")
        self.type_into("source", text)
        field = self.element("source")
        # In a token, or just after one; the blank after a token is its end.
        for at, line, lexeme in [(0, "CREATE", "CREATE"), (9, "TABLE", "TABLE"),
                                 (13, "IDENTIFIER: orders", "orders"),
                                 (19, "IDENTIFIER: orders", "orders"), (21, "IDENTIFIER: id", "id"),
                                 (32, "SEMICOLON", ";")]:
            with self.subTest(at=at):
                field.send_keys(Keys.CONTROL + Keys.HOME)
                field.send_keys(Keys.RIGHT * at)
                self.assertEqual(self.script(
                    "return document.querySelector('#lesson-list li.current .row').textContent"),
                    line)
                self.assertEqual(self.script(LIT, "#backdrop"), lexeme)

    def test_token_kinds_coloured(self):
        self.browser.open("#program=ddl_lexer&explain=1")
        self.type_into("source", "CREATE t1 (5 ?")
        colours = self.script("""
            const colour = e => getComputedStyle(e).color;
            return Object.fromEntries(Array.from(document.querySelectorAll('#backdrop .tk'),
                e => [e.textContent, [e.classList[1], colour(e)]]));""")
        self.assertEqual({k: v[0] for k, v in colours.items()},
                         {"CREATE": "tk-keyword", "t1": "tk-identifier",
                          "(": "tk-punctuation", "5": "tk-number", "?": "tk-other"})
        self.assertEqual(len({v[1] for v in colours.values()}), 5)
        # The text shows from the coloured copy; typing shows it plain.
        self.assertEqual(self.script(
            "return getComputedStyle(document.getElementById('source')).color"), "rgba(0, 0, 0, 0)")
        self.element("source").send_keys("x")
        self.assertNotEqual(self.script(
            "return getComputedStyle(document.getElementById('source')).color"), "rgba(0, 0, 0, 0)")
        self.wait_idle()

    def test_query_line(self):
        # Enter runs the line at once (no pause of typing waited for); the
        # line's tokens light in the one-line field, the newline after it.
        self.browser.open("#program=query_lexer&explain=1&input=")
        field = self.element("line")
        field.click()
        field.send_keys("SELECT * FROM t WHERE a < 'x'", Keys.ENTER)
        self.wait_idle()
        self.assertLess(self.script(
            "const t = compilerStages.timing; return t.lastRun.started - t.lastChange;"),
            self.script("return compilerStages.debounceMs"))
        line = "SELECT * FROM t WHERE a < 'x'"
        native = both_streams("query_lexer", line + "\n", {"QUERY_LEXER_EXPLAIN": "1"})
        items = self.script(ITEMS)
        self.assertEqual("\n".join(text for text, _ in items) + "\n", copied_text(native))
        self.assertEqual(items[0], ["Enter your SQL query:", False])
        for row, lexeme in [("STAR", "*"), ("WHERE", "WHERE"), ("LESSTHAN", "<"),
                            ("NEWLINE", "<end>")]:
            with self.subTest(row=row):
                self.assertEqual(self.hover_item(row, "#line-backdrop"), lexeme)
        self.browser.screenshot("query_lexer_tokens")


class Escapes(PageCase):
    def test_as_the_programs_write_them(self):
        # Every control byte an editor holds (a carriage return it makes a
        # newline), DEL, and every byte from 0x80 up that UTF-8 text has:
        # ddl_lexer lists each byte of a character as an OTHER token of its
        # own, a byte that does not print on the token line and escaped on
        # its explaining line. The page shows the same escape for it.
        controls = [chr(b) for b in range(1, 32) if b not in (9, 10, 13)] + ["\x7f"]
        high = ([chr(c) for c in range(0x80, 0xC0)] + [chr((lead - 0xC0) << 6) for lead in range(0xC3, 0xE0)]
                + [chr(((lead - 0xE0) << 12) or 0x800) for lead in range(0xE0, 0xF0)]
                + [chr(((lead - 0xF0) << 18) or 0x10000) for lead in range(0xF0, 0xF5)])
        text = " ".join(controls + high)
        self.browser.open("#" + urllib.parse.urlencode(dict(program="ddl_lexer", input=text,
                                                            explain=1)))
        self.wait_idle()
        pairs = self.script("""
            return Array.from(document.querySelectorAll('#lesson-list li.token'), li => {
                const rows = li.querySelectorAll('.row');
                const shown = Array.from(rows[0].querySelectorAll('.np'), e => e.dataset.show);
                return [shown.join(''), rows[1].textContent];
            }).filter(pair => pair[0] !== '');""")
        written = [(shown, re.search(r' OTHER "(.*)" \(rule', line).group(1)) for shown, line in pairs]
        self.assertEqual([shown for shown, _ in written], [line for _, line in written])
        bytes_shown = {int(shown[2:], 16) if shown.startswith("\\x") else shown for shown, _ in written}
        self.assertTrue(set(range(0x80, 0xF5)) - {0xC0, 0xC1} <= bytes_shown)
        self.assertTrue({"\\v", "\\f", 0x07, 0x1B, 0x7F} <= bytes_shown)


class Diagnostics(PageCase):
    # One error with a help that inserts, one whose helps stand at another
    # place than the error.
    TEXT = "switch (x) {\n case 1:\n\tspeed = speed + 1\n case 2: a = ;\n}\n"

    def items(self):
        return self.script("""
            return Array.from(document.querySelectorAll('#lesson-list > li'),
                              li => [li.className, li.querySelector('.goto, .words').textContent]);""")

    def test_styled_apart_and_wrapped(self):
        self.browser.open("#program=switch_checker&explain=1")
        self.type_into("source", self.TEXT)
        native = run("switch_checker", args=["switch.txt"], files={"switch.txt": self.TEXT},
                     env={"SWITCH_CHECKER_EXPLAIN": "1"})
        heads = [line for line in native.stderr.decode().split("\n")
                 if line and not line.startswith(" ")]
        items = self.items()
        self.assertEqual([text for _, text in items], heads)
        # Each styled by its kind, as the line names it.
        kinds = [next((kind for word, kind in ((": syntax error", "error"), (": help:", "help"),
                                                (": note:", "note"), (": warning:", "warning"))
                       if word in head), "summary") for head in heads]
        self.assertEqual([kind for kind, _ in items], ["diagnostic " + kind for kind in kinds])
        self.assertEqual(kinds[:2] + kinds[-1:], ["error", "help", "summary"])
        colours = self.script("""
            return Array.from(document.querySelectorAll('#lesson-list > li'),
                              li => getComputedStyle(li.querySelector('.goto, .words')).color);""")
        self.assertEqual(len({colours[0], colours[1], colours[-1]}), 3)
        self.assertShows(native)
        # Narrow, every line wraps inside its box: nothing is cut.
        self.driver.set_window_size(390, 844)
        try:
            self.assertEqual(self.script("""
                return Array.from(document.querySelectorAll('#lesson-list .goto'),
                                  e => e.scrollWidth <= e.clientWidth + 1
                                       && e.getBoundingClientRect().right <= innerWidth);"""),
                             [True] * (len(items) - 1))
        finally:
            self.driver.set_window_size(1280, 900)

    def test_four_kinds_four_styles(self):
        # A warning, an error, its helps and a note: each kind its colour,
        # and the warning's place a place to go as the error's is.
        text = "switch (x) {\n default: brake;\n case 1: break;\n}\n"
        self.browser.open("#program=switch_checker&explain=1")
        self.type_into("source", text)
        styles = self.script("""
            const style = {};
            for (const li of document.querySelectorAll('#lesson-list > li'))
                style[li.className.split(' ')[1]] = getComputedStyle(li.querySelector('.goto, .words')).color;
            return style;""")
        self.assertEqual(sorted(styles), ["error", "help", "note", "summary", "warning"])
        self.assertEqual(len({styles[kind] for kind in ("error", "help", "note", "warning")}), 4)
        self.driver.find_element(By.CSS_SELECTOR, "#lesson-list li.warning .goto").click()
        self.assertEqual(self.element("source").get_property("selectionStart"), text.index("brake"))

    def test_click_moves_the_cursor(self):
        self.browser.open("#program=switch_checker&explain=1")
        self.type_into("source", self.TEXT)
        field = self.element("source")
        expected = {
            "switch.txt:4:2: syntax error": self.TEXT.index("case 2"),
            # After the tab and "speed = speed + 1": where the ';' goes.
            "switch.txt:3:19: help: insert ';'": self.TEXT.index("1\n case 2") + 1,
            "switch.txt:4:14: syntax error": self.TEXT.index(";\n}"),
        }
        for head, index in expected.items():
            with self.subTest(head=head):
                button = next(b for b in self.driver.find_elements(By.CSS_SELECTOR, "#lesson-list .goto")
                              if b.text.startswith(head))
                button.click()
                self.assertEqual(self.script("return document.activeElement.id"), "source")
                self.assertEqual((field.get_property("selectionStart"),
                                  field.get_property("selectionEnd")), (index, index))
        self.browser.screenshot("switch_checker_diagnostics")
        # The help's place is marked where the insertion goes.
        marks = self.script("""
            return Array.from(document.querySelectorAll('#backdrop mark.help'),
                              m => [m.textContent, m.title, m.classList.contains('insert')]);""")
        # The ';' goes at the end of line 3: a place after its last character.
        self.assertEqual(marks[0], [" ", "line 3, column 19: help: insert ';'", True])


class Fixes(PageCase):
    """A help's "show the fix" (the source line as the fix makes it, then a
    line marking the change) applied with one click, as an edit the editor
    undoes."""
    TEXT = "switch (x) {\n case 1:\n\tspeed = speed + 1\n case 2: break;\n}\n"
    SOURCE_LINE = re.compile(r"^ {0,4}(\d+) \| (.*)$")

    def fix_of(self, text, help_line):
        """The fix that switch_checker shows under `help_line` for `text`:
        (line number, the line as fixed), or a skip if it shows none."""
        lines = run("switch_checker", args=["switch.txt"], files={"switch.txt": text},
                    env={"SWITCH_CHECKER_EXPLAIN": "1"}).stderr.decode("latin-1").split("\n")
        self.assertIn(help_line, lines)
        at = lines.index(help_line)
        shown = self.SOURCE_LINE.match(lines[at + 1]) if at + 1 < len(lines) else None
        if not shown:
            self.skipTest("switch_checker shows no fix under its help lines")
        return int(shown.group(1)), shown.group(2)

    def test_apply_and_undo(self):
        number, fixed = self.fix_of(self.TEXT, "switch.txt:3:19: help: insert ';'")
        lines = self.TEXT.split("\n")
        lines[number - 1] = fixed
        expected = "\n".join(lines)
        self.assertEqual(expected, self.TEXT.replace("+ 1\n", "+ 1;\n"))
        self.browser.open("#program=switch_checker&explain=1")
        self.type_into("source", self.TEXT)
        item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR, "#lesson-list li.help")
                    if li.text.startswith("switch.txt:3:19: help: insert ';'"))
        item.find_element(By.CSS_SELECTOR, ".apply").click()
        self.wait_idle()
        field = self.element("source")
        self.assertEqual(field.get_property("value"), expected)
        self.assertShows(run("switch_checker", args=["switch.txt"], files={"switch.txt": expected},
                             env={"SWITCH_CHECKER_EXPLAIN": "1"}))
        self.browser.screenshot("switch_checker_fixed")
        # Undone in the editor as any edit is.
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        self.wait_idle()
        self.assertEqual(field.get_property("value"), self.TEXT)

    def test_escapes_in_the_shown_line(self):
        # A fix that leaves a byte that does not print on its line shows its
        # escape there: not applied, the escape's text would replace it. One
        # that takes such bytes away is applied as any other.
        for text, help_line, fixed in [
                ("switch (x) {\n case 1:\n\ta = \xe9 b \xe9;\n}\n",
                 "switch.txt:3:6: help: delete '\\xC3' and '\\xA9'", None),
                ("switch (x) {\n case 1:\n\ta = \xe9 + 1;\n}\n",
                 "switch.txt:3:6: help: replace '\\xC3' and '\\xA9' with identifier",
                 "switch (x) {\n case 1:\n\ta = x + 1;\n}\n")]:
            with self.subTest(text=text):
                self.fix_of(text.encode("utf-8").decode("latin-1"), help_line)
                self.browser.open("#program=switch_checker&explain=1&"
                                  + urllib.parse.urlencode({"input": text}))
                self.wait_idle()
                item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR,
                                                                   "#lesson-list li.help")
                            if li.text.startswith(help_line))
                apply = item.find_elements(By.CSS_SELECTOR, ".apply")
                self.assertEqual(len(apply), 0 if fixed is None else 1)
                if fixed is not None:
                    apply[0].click()
                    self.wait_idle()
                    self.assertEqual(self.element("source").get_property("value"), fixed)


class ConstFold(PageCase):
    BUILT_IN = "+ 2 3 t1\n* t1 4 t2\n+ t2 5 t3\n- 10 3 t4\n* t3 t4 result\n"

    def native(self, table):
        return run("const_fold", files={"table.txt": table}, env={"CONST_FOLD_TABLE": "table.txt"})

    def test_starts_on_the_built_in_table(self):
        self.browser.open("#program=const_fold")
        self.assertShows(run("const_fold"))
        self.assertEqual(self.element("source").get_property("value"), self.BUILT_IN)
        self.assertNotIn("input", self.driver.current_url)
        self.assertFalse(self.element("builtin").is_enabled())

    def test_the_learners_table(self):
        self.browser.open("#program=const_fold")
        table = "+ 2 3 t1\n/ 8 0 t2\n* 70000 70000 t3\n"
        self.type_into("source", table)
        self.assertShows(self.native(table))
        link = self.driver.current_url
        self.assertIn("input=", link)
        # A link gives the table back.
        self.browser.open(url=link)
        self.assertEqual(self.element("source").get_property("value"), table)
        self.assertShows(self.native(table))
        # Explained, then back to the built-in table.
        self.driver.find_element(By.NAME, "explain").click()
        self.wait_idle()
        native = run("const_fold", files={"table.txt": table},
                     env={"CONST_FOLD_TABLE": "table.txt", "CONST_FOLD_EXPLAIN": "1"})
        self.assertShows(native)
        # Each explaining line an item of its own, its kind told apart.
        items = self.script("""
            return Array.from(document.querySelectorAll('#lesson-list > li'),
                              li => [li.className, li.textContent]);""")
        self.assertEqual([text for _, text in items], native.stderr.decode().splitlines())
        self.assertEqual([kind for kind, _ in items], ["diagnostic record"] * 3)
        self.element("builtin").click()
        self.wait_idle()
        self.assertShows(run("const_fold", env={"CONST_FOLD_EXPLAIN": "1"}))
        self.assertEqual(self.element("source").get_property("value"), self.BUILT_IN)
        self.browser.screenshot("const_fold_table")

    def test_a_bad_line_is_a_place_to_go(self):
        self.browser.open("#program=const_fold")
        table = "+ 2 3 t1\n\n* a\n"
        self.type_into("source", table)
        native = self.native(table)
        self.assertEqual(native.status, 2)
        self.assertShows(native)
        button = self.driver.find_element(By.CSS_SELECTOR, "#lesson-list li.error .goto")
        self.assertTrue(button.text.startswith("table.txt:3:"))
        button.click()
        column = int(button.text.split(":")[2])
        self.assertEqual(self.element("source").get_property("selectionStart"),
                         table.index("* a") + column - 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
