"""The page's lessons, in headless chromium, as a learner uses them: the
listers' tokens tied to their text (hover a token line and read the lexeme
lit in the editor; move the cursor and read the token line marked), each
note beside its token in one list as 2>&1 gives it; switch_checker's
diagnostics (click one and read the cursor; apply a help's fix and undo
it); the escapes of bytes that do not print, as the programs write them;
the const_fold view's own table. What the page shows is compared with the
native programs' runs of the same input."""
import os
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
        self.browser.screenshot("ddl_lexer_tokens")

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


if __name__ == "__main__":
    unittest.main(verbosity=2)
