"""Level 1 at rest as the page's canvas shows it (WebGL on SwiftShader), against the desktop
game's headless screenshot of the same moment. The page's game runs on the real clock: it is
paused (as a hidden page pauses it) a little after its fade, and the desktop run is paused at
the same game time."""

import os
import tempfile
import unittest
import urllib.parse

import webtest
from webtest import next_frame, wait_for_dump

import png

SETTLED_SECONDS = 2.0         # the screen's fade and the bar's buttons are in by then
# Measured here, the same in every run: 0.86 per channel and 0.81% of pixels off by more than
# 48, from antialiased edges and text and the hint's hand a little apart in its sway. The
# spin a third of a second into its winning turn measures 2.57 and 2.24%, the screen at 1.2 s
# (the bar still coming in, no banner) 8.6 and 9.5%.
MAX_MEAN_DIFFERENCE = 1.5     # mean absolute difference per channel, 0..255
OFF_THRESHOLD = 48            # a pixel is off when some channel differs by more than this
MAX_OFF_SHARE = 0.015         # of all pixels


class ScreenshotTest(webtest.BrowserTestCase):
    def test_level_one_at_rest_looks_as_on_the_desktop(self):
        b = self.browser
        args = urllib.parse.quote(" ".join(webtest.GAME_ARGS))
        b.navigate(f"{self.server.url}?args={args}")
        wait_for_dump(b, lambda d: d.get("screen") == "play" and d.get("level") == 1
                      and d["time"] >= SETTLED_SECONDS, "level 1 settled", timeout=60)
        b.evaluate("Module._spinsight_set_visible(0)")
        next_frame(b)
        paused = wait_for_dump(b, lambda d: d.get("paused"), "the game paused")
        next_frame(b)  # the paused frame on the canvas
        scratch = tempfile.mkdtemp(prefix="spinsight-shot-")
        shot = png.read_rgb(b.screenshot(os.path.join(scratch, "browser.png")))

        native_png = os.path.join(scratch, "native.png")
        code, native, err = webtest.run_native(
            f"wait {paused['time']:.4f}\nset app.paused 1\nwait 0.1\ndump\nscreenshot {native_png}\n")
        self.assertEqual(code, 0, f"the desktop run failed: {err[-1000:]}")
        self.assertEqual((native[0]["level"], native[0]["screen"]), (1, "play"))
        with open(native_png, "rb") as f:
            expected = png.read_rgb(f.read())

        mean, off = png.difference(shot, expected, OFF_THRESHOLD)
        where = f"(at game time {paused['time']:.3f} s; pictures in {scratch}: browser.png, native.png)"
        self.assertLessEqual(mean, MAX_MEAN_DIFFERENCE, f"mean difference {mean:.2f} per channel {where}")
        self.assertLessEqual(off, MAX_OFF_SHARE, f"{off:.2%} of pixels off by more than {OFF_THRESHOLD} {where}")


if __name__ == "__main__":
    unittest.main()
