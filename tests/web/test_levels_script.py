"""The play-through of levels 1-5 run in the browser, on the simulated clock, ends as the
desktop game's headless run of the same script does, dump by dump."""

import unittest

import webtest


class LevelsScriptTest(webtest.BrowserTestCase):
    def test_levels_one_to_five_end_as_on_the_desktop(self):
        script = webtest.play_script(5) + "wait 2\ndump\n"
        native_code, native, native_err = webtest.run_native(script)
        self.assertEqual(native_code, 0, f"the desktop run failed: {native_err[-1000:]}")
        # Five wins and five loads, then the level after.
        self.assertEqual(len(native), 11)
        self.assertEqual(native[-1]["prefs"].get("StarKey_5"), 3, "the desktop run did not win level 5")

        code, dumps = self.run_script_in_browser(script)
        self.assertEqual(code, 0, f"the browser's run ended with {code}\n  {self.console_tail()}")
        self.assertEqual(len(dumps), len(native), f"dumps in the browser: {len(dumps)}, on the desktop: "
                                                  f"{len(native)}\n  {self.console_tail()}")
        for i, (web, desk) in enumerate(zip(dumps, native)):
            self.assertEqual(webtest.outcome(web), webtest.outcome(desk),
                             f"dump {i + 1} of {len(native)} differs (browser first, desktop second)")


if __name__ == "__main__":
    unittest.main()
