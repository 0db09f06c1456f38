"""switch_checker's pictures in the playground, as a person uses them in
headless chromium: the parse tree drawn (a node clicked marks its span in
the editor, the editor's cursor picks out the innermost node, keys move
and collapse) and the parser stepped through from its trace (buttons,
keys and the slider; the stack, the action, the look-ahead marked in the
source and the state's items). What the page shows is checked against
the native program's own output on the same input. Writes screenshots of
the tree and of the stepper to SCREENSHOT_DIR."""
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from harness import run  # noqa: E402
from browser import PageCase  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

SAMPLES = os.path.join(HERE, "..", "..", "samples")

# A statement with a tab (one byte, one column) and a clause over two lines.
TABBED = "switch (x) {\n case 1:\tspeed = speed + step;\n\tbreak;\n}\n"


def native(text, **env):
    """The native switch_checker's run of `text` as switch.txt, with
    SWITCH_CHECKER_<NAME>=1 for each NAME=True."""
    variables = {"SWITCH_CHECKER_" + name.upper(): "1" for name, on in env.items() if on}
    return run("switch_checker", args=["switch.txt"], files={"switch.txt": text}, env=variables)


def sample(name):
    with open(os.path.join(SAMPLES, name), encoding="utf-8") as f:
        return f.read()


def tree_lines(stderr):
    """The tree's lines of a native run, without their indentation."""
    pattern = re.compile(r"^ *(?:\[\d+\] )?(.+ \d+:\d+-\d+:\d+)$")
    return [m.group(1) for m in map(pattern.match, stderr.decode().split("\n")) if m]


def stack_lines(stderr):
    return [line[len("Stack now "):] for line in stderr.decode().split("\n")
            if line.startswith("Stack now ")]


class Pictures(PageCase):

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_idle(self):
        self.browser.wait_for("""
            return document.readyState === 'complete'
                && !document.body.classList.contains('running')
                && compilerStages.idle()""")

    def open_with(self, text, *switches):
        """The switch_checker view with `switches` ticked and `text` typed."""
        self.browser.open("#program=switch_checker&input=" + "".join("&%s=1" % s for s in switches))
        field = self.driver.find_element(By.ID, "source")
        field.click()
        field.send_keys(Keys.CONTROL + "a", Keys.DELETE)
        field.send_keys(text)
        self.wait_idle()

    def node(self, label):
        """The tree's node whose name (the program's line) is `label`,
        scrolled into the tree's view."""
        self.assertTrue(self.js("return compilerStagesPictures.scrollToNode(arguments[0])", label), label)
        found = [e for e in self.driver.find_elements(By.CSS_SELECTOR, "#tree-picture [data-node]")
                 if e.get_attribute("aria-label") == label]
        self.assertEqual(len(found), 1, label)
        return found[0]

    def node_labels(self):
        """The names of the nodes shown (not inside a collapsed subtree),
        in order; only those in and near the view are drawn."""
        return self.js("return compilerStagesPictures.treeLines();")

    def drawn_labels(self):
        return self.js("return Array.from(document.querySelectorAll('#tree-picture [data-node]'),"
                       " e => e.getAttribute('aria-label'));")

    def highlighted(self, kind):
        """The editor's text under the marks of `kind`, read from the page."""
        return self.js("return Array.from(document.querySelectorAll('#pictures-layer mark.' + arguments[0]),"
                       " m => m.textContent).join('');", kind)

    def focused_label(self):
        return self.js("return document.activeElement.getAttribute('aria-label');")

    # ---- The tree ----------------------------------------------------------

    def test_the_drawn_tree_is_the_programs(self):
        # Every line of the tree is one node, in order, named as written.
        for text in (TABBED, sample("switch_accepted.txt"), sample("switch_rejected.txt")):
            with self.subTest(text=text[:30]):
                self.open_with(text, "tree")
                expected = tree_lines(native(text, tree=True).stderr)
                self.assertGreater(len(expected), 5)
                self.assertEqual(self.node_labels(), expected)
                # Those drawn are some of them, in the same order.
                drawn = self.drawn_labels()
                self.assertGreater(len(drawn), 5)
                self.assertEqual([line for line in expected if line in drawn], drawn)

    def test_a_clicked_node_marks_its_span(self):
        self.open_with(TABBED, "tree")
        # (the node's line as the program writes it, the text marked)
        cases = [
            ('expression (rule 15) 2:18-2:29', "speed + step"),
            ('identifier "step" 2:26-2:29', "step"),
            ("';' 2:30-2:30", ";"),
            ('expression (rule 14) 2:10-2:29', "speed = speed + step"),
            ('statement_list (rule 10) 2:10-3:7', "speed = speed + step;\n\tbreak;"),
            ('"break" 3:2-3:6', "break"),
            ('start (rule 1) 1:1-4:1', TABBED[:-1]),
        ]
        for label, marked in cases:
            with self.subTest(node=label):
                self.node(label).click()
                self.assertEqual(self.highlighted("node"), marked)
                self.assertEqual(self.focused_label(), label)
        # Typing takes the mark away: it stood for the text that was run.
        self.driver.find_element(By.ID, "source").send_keys("x")
        self.assertEqual(self.highlighted("node"), "")

    def test_the_cursor_picks_the_innermost_node(self):
        self.open_with(TABBED, "tree")
        field = self.driver.find_element(By.ID, "source")
        # (line, characters from the line's start: where the cursor stands;
        # the node at the cursor)
        cases = [
            (2, 9, 'identifier "speed" 2:10-2:14'),       # on the 's' after the tab
            (2, 14, "expression (rule 14) 2:10-2:29"),    # the blank after it
            (2, 22, "expression (rule 15) 2:18-2:29"),    # the blank before '+'
            (2, 23, "'+' 2:24-2:24"),
            (3, 1, '"break" 3:2-3:6'),                    # past the tab
            (3, 0, "statement_list (rule 10) 2:10-3:7"),  # on the tab, inside the list
            (1, 0, '"switch" 1:1-1:6'),
        ]
        for line, offset, label in cases:
            with self.subTest(line=line, offset=offset):
                field.send_keys(Keys.CONTROL + Keys.HOME)
                field.send_keys(Keys.DOWN * (line - 1) + Keys.HOME + Keys.RIGHT * offset)
                self.assertEqual(self.js(
                    "return document.querySelector('#tree-picture .at-cursor').getAttribute('aria-label');"),
                    label)

    def test_keys_move_collapse_and_open(self):
        self.open_with(TABBED, "tree")
        self.node("case_clause (rule 8) 2:2-3:7").click()
        shown = len(self.node_labels())
        active = self.driver.switch_to.active_element
        # The focus is seen: the focused box is drawn with a thick dark edge.
        self.assertEqual(self.js(
            "return getComputedStyle(document.activeElement.querySelector('.box')).strokeWidth;"), "3px")
        active.send_keys(Keys.ENTER)
        self.assertEqual(len(self.node_labels()), shown - 19)
        self.assertEqual(self.js("return document.activeElement.querySelector('.hidden-count').textContent"),
                         "+19")
        self.assertEqual(self.focused_label(), "case_clause (rule 8) 2:2-3:7")
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(len(self.node_labels()), shown)
        for key, label, marked in [(Keys.ARROW_RIGHT, '"case" 2:2-2:5', "case"),
                                   (Keys.ARROW_DOWN, "number 1 2:7-2:7", "1"),
                                   (Keys.ARROW_LEFT, "case_clause (rule 8) 2:2-3:7", None),
                                   (Keys.ARROW_UP, "case_list (rule 7) 2:2-3:7", None)]:
            self.driver.switch_to.active_element.send_keys(key)
            self.assertEqual(self.focused_label(), label)
            if marked:
                self.assertEqual(self.highlighted("node"), marked)

    def test_a_rejected_statements_pieces_and_no_tree(self):
        # What the parser had built when it stopped, side by side; none at all
        # for an empty file, which the panel says.
        text = "switch (x) { case 1: a = b; case"
        self.open_with(text, "tree")
        stderr = native(text, tree=True).stderr
        roots = tree_lines(b"\n".join(line for line in stderr.split(b"\n") if not line.startswith(b" ")))
        self.assertEqual(roots[-2:], ["case_list (rule 7) 1:14-1:27", '"case" 1:29-1:32'])
        for root in roots:
            self.assertEqual(self.node(root).get_attribute("aria-level"), "1")
        self.assertEqual(self.js("return compilerStagesPictures.treeLines().length"), len(tree_lines(stderr)))
        self.assertIn("in 7 pieces", self.driver.find_element(By.ID, "tree-summary").text)
        self.open_with(" ", "tree")
        self.assertEqual(self.node_labels(), [])
        self.assertIn("built nothing", self.driver.find_element(By.ID, "tree-note").text)

    def test_large_trees(self):
        # Past 1500 nodes the deeper levels start collapsed, and a collapsed
        # node opens; past 100000 tokens the program's note is shown as written.
        text = "switch (x) {\n" + "".join("case %d: a = b + c * %d;\n" % (n, n) for n in range(200)) + "}\n"
        self.open_with(text, "tree")
        every = tree_lines(native(text, tree=True).stderr)
        shown = self.node_labels()
        self.assertLessEqual(len(shown), 1500)
        self.assertLess(len(shown), len(every))
        self.assertEqual([line for line in every if line in shown], shown)
        # The first node whose children are not shown: the program's next
        # line after it is not.
        collapsed = next(line for line, after in zip(every, every[1:])
                         if line in shown and after not in shown)
        self.node(collapsed).click()
        self.assertIn("collapsed", self.driver.switch_to.active_element.get_attribute("class"))
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
        self.assertGreater(len(self.node_labels()), len(shown))

        huge = "switch (x) { case 1: " + "a; " * 50000 + "}"
        self.browser.open("#program=switch_checker&tree=1")
        self.js("const s = document.getElementById('source'); s.value = arguments[0];"
                " s.dispatchEvent(new Event('input'));", huge)
        self.browser.wait_for("return compilerStages.idle()", timeout=60)
        notes = [line for line in native(huge, tree=True).stderr.decode().split("\n")
                 if "parse tree" in line]
        self.assertEqual(len(notes), 1)
        self.assertEqual(self.driver.find_element(By.ID, "tree-note").text, notes[0])
        self.assertEqual(self.node_labels(), [])

    def test_deep_trees_keep_their_levels(self):
        # Past 40 levels the program writes the level in brackets: a node
        # that deep stands at its level, under its parent.
        text = "switch (x) {\n" + "".join("case %d: a = %d;\n" % (n, n) for n in range(45)) + "}\n"
        self.open_with(text, "tree")
        levels, parents, path = {}, {}, []
        for line in native(text, tree=True).stderr.decode().split("\n"):
            found = re.match(r"^( *)(?:\[(\d+)\] )?(.+ \d+:\d+-\d+:\d+)$", line)
            if not found:
                continue
            level = int(found.group(2)) if found.group(2) else len(found.group(1)) // 2
            del path[level:]
            levels[found.group(3)] = level
            parents[found.group(3)] = path[-1] if path else None
            path.append(found.group(3))
        deepest = max(levels, key=levels.get)
        self.assertGreater(levels[deepest], 45)
        self.node(deepest).click()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("aria-level"),
                         str(levels[deepest] + 1))
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
        self.assertEqual(self.focused_label(), parents[deepest])

    def test_tree_screenshot(self):
        self.open_with("switch (x) {\n    case 1:\n        y = a + b * 2;\n        break;\n}\n", "tree")
        self.node("expression (rule 15) 3:13-3:21").click()
        self.assertEqual(self.highlighted("node"), "a + b * 2")
        self.browser.screenshot("tree")

    # ---- The stepper -------------------------------------------------------

    def stepper(self):
        """What the stepper shows: the action's kind, the look-ahead line,
        the stack ('symbol/state' cells), the state's heading, its items."""
        return self.js("""
            const body = document.getElementById('step-body');
            return {kind: body.querySelector('.step-kind').textContent,
                    action: body.querySelector('.step-action').textContent,
                    lookahead: body.querySelector('.step-lookahead').textContent,
                    stack: Array.from(body.querySelectorAll('.stack-cells li'), li =>
                        li.classList.contains('stack-below') ? li.textContent
                        : li.querySelector('.stack-symbol').textContent.trim() + '/'
                          + li.querySelector('.stack-state').textContent),
                    state: (body.querySelector('.state-items h3') || {}).textContent,
                    items: (body.querySelector('.state-items .items') || {}).textContent,
                    count: document.getElementById('step-count').textContent};""")

    def test_step_to_the_error_of_the_rejected_sample(self):
        text = sample("switch_rejected.txt")
        self.open_with(text, "trace")
        self.driver.find_element(By.ID, "step-stop").click()
        shown = self.stepper()
        self.assertEqual(shown["kind"], "error")
        self.assertIn("Input rejected: syntax error", shown["action"])
        self.assertIn("The report lists state 20's actions for \"identifier\", \"number\", \"break\".",
                      shown["action"])
        self.assertEqual(shown["lookahead"], "Look-ahead: case at line 6, columns 5\u20138")
        # The look-ahead is marked where it stands: the second of two labels in a row.
        self.assertEqual(self.highlighted("lookahead"), "case")
        self.assertEqual(self.js("return document.querySelector('#pictures-layer mark.lookahead')"
                                 ".previousSibling.textContent.split('\\n').length"), 6)
        # The stack at the error is the trace's last before it, each state
        # with the symbol the report's items reach it by.
        trace = native(text, trace=True).stderr.decode()
        before_error = trace[:trace.index("LAC: checking lookahead case: Err")]
        self.assertEqual([cell.split("/")[1] for cell in shown["stack"]],
                         stack_lines(before_error.encode())[-1].split())
        self.assertEqual(shown["stack"][-4:],
                         ["case_list/12", '"case"/9', '"number"/15', "':'/20"])
        self.assertEqual(shown["state"], "State 20, on top of the stack")
        self.assertEqual(shown["items"],
                         "  8 case_clause: \"case\" \"number\" ':' \u2022 statement_list\n"
                         " 10 statement_list: \u2022 statement_list statement\n"
                         " 11               | \u2022 statement\n"
                         " 12 statement: \u2022 expression ';'\n"
                         " 13          | \u2022 \"break\" ';'\n"
                         " 14 expression: \u2022 \"identifier\" '=' expression\n"
                         " 15           | \u2022 expression '+' expression\n"
                         " 16           | \u2022 expression '-' expression\n"
                         " 17           | \u2022 expression '*' expression\n"
                         " 18           | \u2022 expression '/' expression\n"
                         " 19           | \u2022 expression '<' expression\n"
                         " 20           | \u2022 expression '>' expression\n"
                         " 21           | \u2022 expression \"<=\" expression\n"
                         " 22           | \u2022 expression \">=\" expression\n"
                         " 23           | \u2022 expression \"==\" expression\n"
                         " 24           | \u2022 expression \"!=\" expression\n"
                         " 25           | \u2022 expression \"||\" expression\n"
                         " 26           | \u2022 expression \"&&\" expression\n"
                         " 27           | \u2022 \"identifier\"\n"
                         " 28           | \u2022 \"number\"")
        self.browser.screenshot("stepper")

    def test_the_error_step_reads_the_check(self):
        # Where the parser checks the look-ahead through reductions first
        # (the trace's LAC line), the error step names them and shows the
        # state where the check ends.
        # (input, in the action, the state's heading, one of its items, marked)
        cases = [
            ("switch (x) { case 1: a = 1",
             "the parser would reduce by rule 14, go to state 26; no action of state 26 takes it.",
             "State 26, where the check of the look-ahead ends", " 12 statement: expression \u2022 ';'", " "),
            ("switch (x) { case 1: a = b + ; }",
             "no action of the state on top of the stack takes ';' (line 1, column 30).",
             "State 39, on top of the stack", " 15           | expression '+' \u2022 expression", ";"),
            ("switch (x) { case 1: break }",
             "no action of the state on top of the stack takes '}' (line 1, column 28).",
             "State 23, on top of the stack", " 13 statement: \"break\" \u2022 ';'", "}"),
        ]
        for text, action, heading, item, marked in cases:
            with self.subTest(text=text):
                self.open_with(text, "trace")
                self.assertIn("LAC: checking lookahead", native(text, trace=True).stderr.decode())
                self.driver.find_element(By.ID, "step-stop").click()
                shown = self.stepper()
                self.assertEqual(shown["kind"], "error")
                self.assertIn(action, shown["action"])
                self.assertEqual(shown["state"], heading)
                self.assertIn(item + "\n", shown["items"] + "\n")
                self.assertEqual(self.highlighted("lookahead"), marked)

    def test_every_step_in_order(self):
        # Stepping with the key from the start to the end shows every stack
        # the trace writes, in order, once each; the steps are the trace's
        # shifts, reductions, error and pops.
        text = "switch (a) { case 1: b = c + 2; }"
        self.open_with(text, "trace")
        trace = native(text, trace=True).stderr
        kinds, stacks = [], []
        button = self.driver.find_element(By.ID, "step-next")
        button.click()
        self.driver.find_element(By.ID, "step-first").click()
        while True:
            shown = self.stepper()
            kinds.append(shown["kind"])
            if shown["kind"] not in ("error", "accept"):
                stacks.append(" ".join(cell.split("/")[1] for cell in shown["stack"]))
            if shown["kind"] == "accept":
                break
            self.driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(stacks, stack_lines(trace))
        self.assertEqual(kinds.count("shift"), trace.decode().count("\nShifting token"))
        self.assertEqual(kinds.count("reduce") + 1, trace.decode().count("\nReducing stack by rule"))
        self.assertEqual(shown["action"], "accept by rule 1 start: switch_statement:"
                                          " its action ends the run with Input accepted.")

    def test_buttons_keys_and_slider(self):
        text = "switch (a) { case 1: b = c + ; }"
        self.open_with(text, "trace")
        trace = native(text, trace=True).stderr.decode()
        steps = int(self.stepper()["count"].split(" of ")[1])
        slider = self.driver.find_element(By.ID, "step-slider")
        slider.send_keys(Keys.END)
        self.assertEqual(self.stepper()["count"], "Step %d of %d" % (steps, steps))
        self.assertEqual(self.stepper()["kind"], "end")
        slider.send_keys(Keys.HOME)
        self.assertEqual(self.stepper()["count"], "Step 0 of %d" % steps)
        self.assertEqual(self.stepper()["stack"], ["/0"])
        # 'e' runs to the error; the step back shows the stack before it.
        self.driver.find_element(By.ID, "step-next").send_keys("e")
        at_error = self.stepper()
        self.assertEqual(at_error["kind"], "error")
        self.assertEqual(self.highlighted("lookahead"), ";")
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
        back = self.stepper()
        self.assertIn("shift '+'", back["action"])
        self.assertEqual(self.highlighted("step"), "+")
        self.driver.find_element(By.ID, "step-back").click()
        self.assertTrue(self.stepper()["action"].startswith("reduce by rule 27 expression: \"identifier\""))
        self.assertEqual(self.highlighted("step"), "c")
        # The slider stands on the step shown, and the count says where.
        at = int(self.stepper()["count"].split()[1])
        self.assertEqual(slider.get_attribute("value"), str(at))
        self.assertEqual(at, int(at_error["count"].split()[1]) - 2)
        self.assertIn("Shifting token '+'", trace)

    def test_a_trace_of_many_thousand_steps(self):
        # A statement that fills the parser's stack: over 10000 steps, and
        # never more than one step's elements in the page.
        text = "switch (x) { case 1: " + "a = " * 4995 + "1; }"
        self.browser.open("#program=switch_checker&trace=1")
        self.js("const s = document.getElementById('source'); s.value = arguments[0];"
                " s.dispatchEvent(new Event('input'));", text)
        self.browser.wait_for("return compilerStages.idle()", timeout=60)
        steps = int(self.stepper()["count"].split(" of ")[1])
        self.assertGreaterEqual(steps, 10000)
        self.driver.find_element(By.ID, "step-stop").click()
        shown = self.stepper()
        self.assertEqual(shown["kind"], "error")
        self.assertIn("Input rejected: memory exhausted", shown["action"])
        trace = native(text, trace=True).stderr
        last = stack_lines(trace)[-1]
        self.assertEqual(shown["stack"][0], re.match(r"\((\d+) below\)", last).group(1) + " entries below")
        self.assertEqual([cell.split("/")[1] for cell in shown["stack"][1:]], last.split(") ")[1].split())
        self.assertLess(self.js("return document.getElementById('stepper-panel')"
                                ".getElementsByTagName('*').length"), 200)

    def test_accessibility(self):
        # The pictures checked by axe-core: the tree with a node chosen and
        # the stepper at the error.
        self.open_with(sample("switch_rejected.txt"), "tree", "trace")
        self.driver.find_element(By.ID, "step-stop").click()
        self.node('"case" 5:5-5:8').click()
        self.assertEqual(self.serious_violations("{include: [['#pictures']]}"), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
