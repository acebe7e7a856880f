"""Level 1 at rest, as the browser shows it on its canvas (WebGL on SwiftShader), against the
desktop game's headless screenshot of the same moment."""

import os
import tempfile
import unittest

import webtest

import png

# Level 1 after its fade, the game paused so nothing moves; the dump says the moment is there.
AT_REST = "wait 2\nset app.paused 1\nwait 0.2\ndump\n"
# Measured (see the note beside the assertions): two renderers' edges and text differ a little.
MAX_MEAN_DIFFERENCE = 3.0      # per channel, 0..255
OFF_THRESHOLD = 48             # a pixel is "off" when some channel differs by more than this
MAX_OFF_SHARE = 0.02           # of all pixels


class ScreenshotTest(webtest.BrowserTestCase):
    def test_level_one_at_rest_looks_as_on_the_desktop(self):
        scratch = tempfile.mkdtemp(prefix="spinsight-shot-")
        native_png = os.path.join(scratch, "native.png")
        code, native, err = webtest.run_native(AT_REST + f"screenshot {native_png}\n")
        self.assertEqual(code, 0, f"the desktop run failed: {err[-1000:]}")
        self.assertEqual((native[0]["level"], native[0]["screen"]), (1, "play"))

        # The script holds the paused moment while the browser's picture is taken.
        self.browser.navigate(webtest.script_url(self.server.url, AT_REST + "wait 600\n"))
        dump = self.browser.wait_for("document.getElementById('spinsight-dumps').textContent",
                                     timeout=webtest.SCRIPT_TIMEOUT, what="the dump of level 1 at rest",
                                     stop_on_page_error=True)
        web = webtest.parse_dumps(dump)[0]
        self.assertEqual((web["level"], web["screen"], web["paused"]), (1, "play", True))
        # Two animation frames, so the canvas shows the paused frame.
        self.browser.wait_for("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))")
        browser_png = os.path.join(scratch, "browser.png")
        shot = png.read_rgb(self.browser.screenshot(browser_png))
        expected = png.read_rgb(open(native_png, "rb").read())

        mean, off = png.difference(shot, expected, OFF_THRESHOLD)
        where = f"(pictures in {scratch}: browser.png, native.png)"
        # Mean absolute difference per channel and share of pixels off by more than 48: what the
        # two renderers' antialiasing and text leave is well under these (see the note); a
        # wrong layout, colour or a missing sprite is far over them.
        self.assertLessEqual(mean, MAX_MEAN_DIFFERENCE, f"mean difference {mean:.2f} per channel {where}")
        self.assertLessEqual(off, MAX_OFF_SHARE, f"{off:.2%} of pixels off by more than {OFF_THRESHOLD} {where}")


if __name__ == "__main__":
    unittest.main()
