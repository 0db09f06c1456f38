"""Headless chromium driven by Selenium, for the playground's tests.

PLAYGROUND_DIR names the built page, SCREENSHOT_DIR where screenshots go,
CHROMIUM and CHROMEDRIVER the browser and its driver (Debian's by default).
"""
import base64
import json
import os
import shutil
import tempfile
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE_DIR = os.environ.get("PLAYGROUND_DIR") or os.path.join(HERE, "..", "..", "build", "playground")
PAGE_URL = "file://" + os.path.abspath(os.path.join(PAGE_DIR, "index.html"))
SCREENSHOT_DIR = os.environ.get("SCREENSHOT_DIR") or os.path.join(PAGE_DIR, "..", "playground-screenshots")

# Headless, as root, and quiet: no sandbox (root has none), no GPU, and none
# of the browser's own traffic (updates, sync, QUIC probes), in a profile of
# its own that is thrown away; shared memory in a file, for containers whose
# /dev/shm is small.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-dev-shm-usage", "--window-size=1280,900"]


class Browser:
    def __init__(self, log_requests=False):
        self.profile = tempfile.mkdtemp(prefix="playground-profile-")
        options = Options()
        for flag in FLAGS:
            options.add_argument(flag)
        options.add_argument("--user-data-dir=" + self.profile)
        if log_requests:
            options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        options.binary_location = os.environ.get("CHROMIUM") or shutil.which("chromium") or "chromium"
        service = Service(os.environ.get("CHROMEDRIVER") or shutil.which("chromedriver") or "chromedriver")
        self.driver = webdriver.Chrome(options=options, service=service)
        self.driver.set_script_timeout(120)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, fragment="", url=PAGE_URL):
        """Loads the page (a fresh load, even when only the fragment differs)
        and waits for its first output."""
        self.driver.get("about:blank")
        self.driver.get(url + fragment)
        self.wait_for("return compilerStages.timing.firstOutput !== null")

    def requests(self, document):
        """The URLs that the document at `document` asked for (with
        log_requests), whatever their scheme, the document itself among
        them."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if (message["method"] == "Network.requestWillBeSent"
                    and message["params"].get("documentURL", "").startswith(document)):
                urls.append(message["params"]["request"]["url"])
        return urls

    def wait_for(self, condition, timeout=30):
        """Polls a JavaScript condition (a function body returning true)."""
        from selenium.webdriver.support.ui import WebDriverWait
        WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(
            lambda d: d.execute_script(condition))

    def run(self, program, data, env=None, file=None, files=None):
        """compilerStages.run with `data` (bytes, or None for no file) as the
        input, and `files` ({name: bytes}) beside it; its stdout, stderr
        (bytes) and status."""
        script = """
            const [program, encoded, env, file, more, done] = arguments;
            const bytes = encoded => Uint8Array.from(atob(encoded), c => c.charCodeAt(0));
            const input = encoded === null ? null : bytes(encoded);
            const text = bytes => {
                let s = '';
                for (let i = 0; i < bytes.length; i += 8192)
                    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
                return btoa(s);
            };
            const options = {input, env, files: {}};
            for (const [name, encoded] of Object.entries(more)) options.files[name] = bytes(encoded);
            if (file !== null) options.file = file;
            compilerStages.run(program, options).then(
                r => done({stdout: text(r.stdout), stderr: text(r.stderr), status: r.status}),
                e => done({error: String(e)}));
        """
        encoded = None if data is None else base64.b64encode(data).decode("ascii")
        more = {name: base64.b64encode(contents).decode("ascii")
                for name, contents in (files or {}).items()}
        result = self.driver.execute_async_script(script, program, encoded, env or {}, file, more)
        if "error" in result:
            raise RuntimeError(result["error"])
        return (base64.b64decode(result["stdout"]), base64.b64decode(result["stderr"]),
                result["status"])

    def screenshot(self, name):
        os.makedirs(SCREENSHOT_DIR, exist_ok=True)
        self.driver.save_screenshot(os.path.join(SCREENSHOT_DIR, name + ".png"))


SELECT_ALL = Keys.CONTROL + "a"

# What the page shows of a run: the text it holds (each byte that does not
# print is its own character there, hidden behind its escape, and a byte
# that is no UTF-8 is U+FFFD), the text a selection of it gives (a copy),
# and the escapes drawn.
SHOWN = """
    const element = document.getElementById(arguments[0]);
    const range = document.createRange();
    range.selectNodeContents(element);
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    const copied = selection.toString();
    selection.removeAllRanges();
    const escapes = Array.from(element.querySelectorAll('.np'),
        e => getComputedStyle(e, '::before').content);
    return [element.textContent, copied, escapes];
"""


def copied_text(data):
    """The text a copy of `data` gives: UTF-8 where it is well formed,
    U+FFFD for each other byte from 0x80 up, and every byte below 0x80 as
    its own character."""
    return data.decode("utf-8", errors="replace")


class PageCase(unittest.TestCase):
    """Tests of the page in one browser: what a person does on it, and
    what it shows."""
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()
        cls.driver = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def view(self, name):
        self.driver.find_element(By.CSS_SELECTOR, '#views button[data-view="%s"]' % name).click()
        self.wait_idle()

    def wait_idle(self):
        """Waits until the last change has been run and shown."""
        self.browser.wait_for("""
            return document.readyState === 'complete'
                && !document.body.classList.contains('running')
                && compilerStages.idle()""")

    def shown(self):
        stdout = self.driver.execute_script(SHOWN, "stdout")[0]
        stderr = self.driver.execute_script(SHOWN, "stderr")[0]
        return stdout, stderr, int(self.element("status").text)

    def type_into(self, element_id, text):
        """Replaces the field's text by typing, as a person would."""
        field = self.element(element_id)
        field.click()
        field.send_keys(SELECT_ALL, Keys.DELETE)
        field.send_keys(text)
        self.wait_idle()

    def serious_violations(self, context="document"):
        """What axe-core, loaded into the page by the test alone (never by
        the page), finds of serious or critical impact in `context` (a
        JavaScript expression axe takes as its context). A run of axe that
        fails counts as a critical finding."""
        path = os.environ.get("AXE_JS") or os.path.join(
            HERE, "..", "..", "build", "axe", "node_modules", "axe-core", "axe.min.js")
        self.assertTrue(os.path.exists(path), "no axe-core at %s: tools/install-deps --browser "
                                              "installs it" % path)
        with open(path, encoding="utf-8") as f:
            self.driver.execute_script(f.read())
        violations = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(%s, {resultTypes: ['violations']}).then(
                r => done(r.violations.map(v => [v.id, v.impact, v.nodes.length,
                                                 v.nodes[0].target.join(' ')])),
                e => done([['axe failed', 'critical', 0, String(e)]]));""" % context)
        return [v for v in violations if v[1] in ("serious", "critical")]

    def assertShows(self, native):
        self.assertEqual(self.shown(),
                         (copied_text(native.stdout), copied_text(native.stderr), native.status))
