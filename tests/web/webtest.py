"""What the browser tests share: the built page served on loopback, one browser per test, the
native game run headless beside it, and the outcome fields two runs are compared on."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

import cdp  # noqa: E402
import serve  # noqa: E402

WEB_DIR = os.environ.get("SPINSIGHT_WEB_DIR", os.path.join(ROOT, "build-web", "web"))
NATIVE = os.environ.get("SPINSIGHT_NATIVE", os.path.join(ROOT, "build", "app", "spinsight"))
WIDTH, HEIGHT = cdp.DEFAULT_SIZE
# Both runs get the same screen and the same random draws.
GAME_ARGS = ["--size", f"{WIDTH}x{HEIGHT}", "--seed", "7"]
# A script run in the browser: many simulated frames an animation frame, but software GL.
SCRIPT_TIMEOUT = 120

# What a run's outcome is, dump by dump: the screen and level, the result and its stars, the
# saved progress, and where the clock was.
OUTCOME_FIELDS = ("time", "frame", "screen", "state", "level", "won", "lost", "turns", "par", "stars")


def outcome(dump):
    picked = {k: dump.get(k) for k in OUTCOME_FIELDS}
    picked["spins"] = [(s["name"], s["angle"]) for s in dump.get("spins") or []]
    picked["prefs"] = dump.get("prefs")
    return picked


def parse_dumps(text):
    return [json.loads(line) for line in text.splitlines() if line.startswith("{")]


def play_script(levels):
    """The checker's winning lines of levels 1..N with a dump after each win and each load."""
    env = dict(os.environ, DUMPS="1")
    return subprocess.run(["bash", os.path.join(ROOT, "tools", "play-script.sh"), str(levels)],
                          check=True, capture_output=True, text=True, env=env).stdout


def run_native(script, data_dir=None, args=()):
    """(exit code, dumps) of the desktop game run headless on the script."""
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "run.script")
        with open(path, "w") as f:
            f.write(script)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        run = subprocess.run([NATIVE, "--headless", *GAME_ARGS, *args, "--data-dir",
                              data_dir or os.path.join(scratch, "data"), "--script", path],
                             capture_output=True, text=True, env=env, timeout=120)
    return run.returncode, parse_dumps(run.stdout), run.stderr


def script_url(server_url, script, args=GAME_ARGS):
    query = {"script": script}
    if args:
        query["args"] = " ".join(args)
    return server_url + "?" + urllib.parse.urlencode(query, quote_via=urllib.parse.quote)


class BrowserTestCase(unittest.TestCase):
    """One loopback server for the class, a fresh browser for each test, ended whatever
    happens; on a failure the page's last console lines go beside the message. A class serving
    another build names its folder, the file the build makes, how to build it and the server's
    handler."""

    site, built, build_command, handler = WEB_DIR, "index.html", "bash tools/web/build.sh", serve.Handler

    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(cls.site, cls.built)):
            missing = f"no browser build in {cls.site} ({cls.build_command})"
            if os.environ.get("CI") == "true":
                raise AssertionError(missing)
            raise unittest.SkipTest(missing)
        cls.server = serve.Server(cls.site, handler=cls.handler)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.browser = cdp.Browser(WIDTH, HEIGHT)
        self.addCleanup(self.browser.close)

    def console_tail(self, lines=20):
        return "\n  ".join(line[:300] for line in self.browser.console[-lines:])

    def run_script_in_browser(self, script, args=GAME_ARGS):
        """(exit code, dumps) of a script run in the page on the simulated clock."""
        self.browser.navigate(script_url(self.server.url, script, args))
        self.browser.wait_for("typeof window.spinsightExit === 'number'", timeout=SCRIPT_TIMEOUT,
                              what="the script run to end (window.spinsightExit)", stop_on_page_error=True)
        code = self.browser.evaluate("window.spinsightExit")
        text = self.browser.evaluate("document.getElementById('spinsight-dumps').textContent")
        return code, parse_dumps(text)


def live_dump(browser):
    """A dump of the game running in the page (not a script run), places included; None while
    the program is still loading."""
    line = browser.evaluate("!window.spinsight ? null : !spinsight.dump ? 'none' : spinsight.dump({places: true})")
    if line == "none":
        raise AssertionError("the page has no spinsight.dump() of the running game")
    return json.loads(line) if line else None


def wait_for_dump(browser, condition, what, timeout=30):
    """The first live dump for which condition(dump) holds, polled on animation frames."""
    import time
    deadline = time.monotonic() + timeout
    dump = None
    while time.monotonic() < deadline:
        try:
            dump = live_dump(browser)
        except cdp.BrowserError:
            dump = None  # the page is still loading the program
        if dump and condition(dump):
            return dump
        if browser.errors:
            raise AssertionError(f"the page failed while waiting for {what}: {browser.errors[0]}")
        browser.evaluate("new Promise(r => requestAnimationFrame(() => r(true)))", await_promise=True)
    last = {k: dump.get(k) for k in OUTCOME_FIELDS} if dump else None
    tail = "\n  ".join(line[:300] for line in browser.console[-20:])
    raise AssertionError(f"timed out after {timeout} s waiting for {what}; last dump: {last}\n  {tail}")


def next_frame(browser):
    browser.evaluate("new Promise(r => requestAnimationFrame(() => r(true)))", await_promise=True)


# True once the saved progress in IndexedDB is as new as every file of /persist: the page's
# own answer when it gives one, else each IndexedDB entry's time against the file's.
STORAGE_SAVED = """(async () => {
  const storage = window.Module && Module.spinsightStorage;
  if (storage && storage.isSaved) return storage.isSaved();
  const db = await new Promise((ok, bad) => {
    const r = indexedDB.open("/persist"); r.onsuccess = () => ok(r.result); r.onerror = () => bad(r.error); });
  const stored = await new Promise((ok, bad) => {
    const entries = {}; const t = db.transaction(["FILE_DATA"], "readonly");
    const c = t.objectStore("FILE_DATA").openCursor();
    c.onsuccess = () => { const at = c.result; if (!at) return; entries[at.key] = at.value.timestamp; at.continue(); };
    t.oncomplete = () => ok(entries); t.onabort = () => bad(t.error); });
  db.close();
  const FS = Module.FS;
  return FS.readdir("/persist").filter(n => n !== "." && n !== "..").every(name => {
    const path = "/persist/" + name, stat = FS.stat(path);
    if (FS.isDir(stat.mode)) return true;
    const at = stored[path];
    return at !== undefined && new Date(at).getTime() === stat.mtime.getTime();
  });
})()"""
