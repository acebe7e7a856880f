"""The platform's browser pieces on their own (tests/web/platform/check.cpp, built into
build-web/platform-check/ by tools/web/build-platform-check.sh): fetch's outcomes against this
server's answers; the saved progress across a reload and a new browser on the same profile;
a missing IndexedDB; and a storage that refuses to save for a while."""

import os
import re
import shutil
import tempfile
import time
import unittest

import webtest

import cdp
import serve

SITE = os.environ.get("SPINSIGHT_PLATFORM_DIR", os.path.join(webtest.ROOT, "build-web", "platform-check"))

# check.cpp's line for each request it makes ("check: http NAME error=E status=S bytes=N url=U
# text=T"): what the rest of it must say. {origin} is this server's.
HTTP_CASES = {
    "ok": r"error=none status=200 bytes=5 ",
    "missing": r"error=http status status=404 ",
    "redirect": r"error=none status=200 bytes=5 url={origin}/ok\.txt ",
    "too-large-declared": r"error=too large .*bytes=0 .*text=the answer is larger than 1000 bytes$",
    "too-large-chunked": r"error=too large .*bytes=0 .*text=the answer is larger than 1000 bytes$",
    "timeout-total": r"error=timeout .*text=no answer within 1 s$",
    "timeout-low-speed": r"error=timeout .*text=slower than 1 bytes a second for 2 s$",
    "not-http": r"error=bad address .*text=refused an address with scheme 'ftp'",
    "refused": r"error=network ",
    "no-such-name": r"error=network ",
}

NO_STORAGE = (r"^storage: cannot open the saved progress in IndexedDB \(.*\); "
              r"this session runs on defaults in memory$")
CANNOT_SAVE = r"^storage: cannot save /persist to IndexedDB \(.*\); changes wait in memory and are tried again$"
SAVED_AGAIN = "storage: /persist saved to IndexedDB again; the changes that waited are saved"


class Answers(serve.Handler):
    """The page's files, and the answers check.cpp's requests ask for."""

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        try:
            if path == "/ok.txt":
                self.answer(200, b"hello", [("Content-Type", "text/plain")])
            elif path == "/big.bin":
                self.answer(200, b"x" * 5000)
            elif path == "/redirect":
                self.answer(302, b"", [("Location", "/ok.txt")])
            elif path == "/chunked":
                self.chunked()
            elif path == "/slow":
                # Headers, then nothing: both the total and the low-speed limit end it first.
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.flush()
                time.sleep(10)
            else:
                super().do_GET()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page gave up on the answer, as it should

    def chunked(self):
        # No declared length: the cap must count what arrives.
        self.protocol_version = "HTTP/1.1"
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        for _ in range(10):
            self.wfile.write(b"190\r\n" + b"y" * 400 + b"\r\n")
            self.wfile.flush()
            time.sleep(0.05)
        self.wfile.write(b"0\r\n\r\n")


class PlatformTest(webtest.BrowserTestCase):
    site, built, handler = SITE, "check.js", Answers
    build_command = "bash tools/web/build-platform-check.sh"

    def setUp(self):
        # Each test opens its browsers itself, some on one profile.
        self.browser = None

    def new_profile(self):
        profile = tempfile.mkdtemp(prefix="spinsight-profile-")
        self.addCleanup(shutil.rmtree, profile, ignore_errors=True)
        return profile

    def open_session(self, profile=None):
        """A new browser (on profile: the same user's next session); the one before is closed."""
        if self.browser:
            self.browser.close()
        self.browser = cdp.Browser(profile=profile)
        self.addCleanup(self.browser.close)
        return self.browser

    def lines(self):
        return self.browser.evaluate("window.checkLines")

    def run_check(self, query="", reload=False):
        """The page's lines once check.cpp says it is done (its requests answered)."""
        if reload:
            self.browser.reload()
        else:
            self.browser.navigate(self.server.url + "index.html?" + query)
        self.browser.wait_for("window.checkLines && checkLines.includes('check: done')",
                              what=f"check: done (?{query})", stop_on_page_error=True)
        return self.lines()

    def runs(self, lines):
        found = [int(m.group(1)) for m in (re.fullmatch(r"check: prefs runs=(\d+)", l) for l in lines) if m]
        self.assertEqual(len(found), 1, lines)
        return found[0]

    def wait_saved(self):
        self.browser.wait_for("Module.spinsightStorage.isSaved()", what="the progress copied to IndexedDB")

    def test_fetch_outcomes(self):
        self.open_session()
        lines = self.run_check("http")
        origin = re.escape(self.server.url.rstrip("/"))
        said = {}
        for line in lines:
            m = re.fullmatch(r"check: http (\S+) (.*)", line)
            if m:
                said.setdefault(m.group(1), []).append(m.group(2))
        self.assertEqual(sorted(said), sorted(HTTP_CASES), lines)
        for name, wanted in HTTP_CASES.items():
            with self.subTest(name):
                self.assertEqual(len(said[name]), 1, said[name])
                self.assertRegex(said[name][0], "^" + wanted.format(origin=origin))

    def test_progress_is_kept_across_a_reload_and_a_new_session_and_without_indexeddb_defaults_are_used(self):
        profile = self.new_profile()
        self.open_session(profile)
        self.assertEqual(self.runs(self.run_check()), 0, "a fresh profile starts on defaults")
        self.wait_saved()
        self.assertEqual(self.runs(self.run_check(reload=True)), 1, "a reload lost the progress")
        self.wait_saved()

        self.open_session(profile)
        first = self.run_check()
        self.assertEqual(self.runs(first), 2, "a new session lost the progress")
        self.assertEqual([l for l in first if l.startswith("storage:")], [])

        blocked = self.run_check("noidb")
        self.assertEqual(self.runs(blocked), 0, "without IndexedDB the store runs on defaults")
        said = [l for l in blocked if l.startswith("storage:")]
        self.assertEqual(len(said), 1, said)
        self.assertRegex(said[0], NO_STORAGE)

    def test_a_refused_save_is_said_once_saved_once_it_passes_and_kept(self):
        for fault in ("quota", "abort"):
            with self.subTest(fault):
                profile = self.new_profile()
                self.open_session(profile)
                self.assertEqual(self.runs(self.run_check()), 0)
                self.wait_saved()

                b = self.browser
                self.assertEqual(self.runs(self.run_check(fault)), 1, "the store reads what was kept")
                b.wait_for("window.refusedCopies >= 3", what="three copies refused")
                b.evaluate("window.storageFault = null")
                b.wait_for(f"checkLines.includes({SAVED_AGAIN!r})", what="the copy saved again")
                self.wait_saved()
                said = [l for l in self.lines() if l.startswith("storage:")]
                self.assertEqual(len(said), 2, said)
                self.assertRegex(said[0], CANNOT_SAVE)
                self.assertEqual(said[1], SAVED_AGAIN)

                self.open_session(profile)
                self.assertEqual(self.runs(self.run_check()), 2, "what waited was not kept")


if __name__ == "__main__":
    unittest.main()
