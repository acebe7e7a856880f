"""The DevTools driver itself, on a page of its own: real mouse and touch events reach a canvas
where they were sent, screenshots show the page, console lines and the page's errors are
collected, and the browser is gone afterwards."""

import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

import cdp  # noqa: E402
import png  # noqa: E402
import serve  # noqa: E402

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "driver_page")


class DriverTest(unittest.TestCase):
    # One browser for the class (each start costs a second), a fresh load of the page a test.
    @classmethod
    def setUpClass(cls):
        cls.server = serve.Server(PAGE)
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        self.browser.errors.clear()
        self.browser.navigate(self.server.url)
        self.browser.wait_for("window.ready === true")

    def seen(self):
        return [tuple(e) for e in self.browser.evaluate("window.seen")]

    def test_viewport_is_the_portrait_size_at_scale_one(self):
        self.assertEqual(self.browser.evaluate("[innerWidth, innerHeight, devicePixelRatio]"), [540, 960, 1])

    def test_mouse_press_move_release_arrive_where_sent(self):
        self.browser.drag([(100, 200), (150, 260), (200, 300)])
        self.assertEqual(self.seen(), [("pointerdown:mouse", 100, 200), ("pointermove:mouse", 150, 260),
                                       ("pointermove:mouse", 200, 300), ("pointerup:mouse", 200, 300)])
        self.assertIn("log: pointerdown:mouse 100 200", self.browser.console)

    def test_touch_arrives_as_touch(self):
        self.browser.tap(300, 400)
        seen = self.seen()
        self.assertIn(("pointerdown:touch", 300, 400), seen)
        self.assertIn(("touchstart", 300, 400), seen)
        self.assertIn(("touchend", 300, 400), seen)

    def test_screenshot_shows_the_page_at_viewport_size(self):
        self.browser.click(50, 60)
        width, height, rgb = png.read_rgb(self.browser.screenshot())
        self.assertEqual((width, height), (540, 960))
        pixel = lambda x, y: tuple(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3])  # noqa: E731
        self.assertEqual(pixel(50, 60), (255, 0, 0))
        self.assertEqual(pixel(300, 600), (0x20, 0x40, 0x80))

    def test_page_errors_are_collected_and_evaluate_reports_exceptions(self):
        self.browser.evaluate("setTimeout(() => { throw new Error('boom') }, 0)")
        self.browser.wait_for("new Promise(r => setTimeout(() => r(true), 50))", what="a timer")
        with self.assertRaisesRegex(cdp.BrowserError, "nope"):
            self.browser.evaluate("(() => { throw new Error('nope') })()")
        self.assertTrue(any("boom" in e for e in self.browser.errors), self.browser.errors)

    def test_wait_for_times_out_with_the_condition_named(self):
        with self.assertRaisesRegex(cdp.BrowserError, "the impossible"):
            self.browser.wait_for("false", timeout=0.3, what="the impossible")

    def test_close_ends_the_browser_and_its_profile(self):
        browser = cdp.Browser()
        browser.close()
        self.assertIsNotNone(browser._proc.poll())
        self.assertFalse(os.path.exists(browser._profile))


if __name__ == "__main__":
    unittest.main()
