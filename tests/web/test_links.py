"""Links in the browser: a player who wins level 5 with real input and presses the rate
prompt's button gets the store's address in a new tab; the tab is opened by the page's own
window.open, recorded here instead of opened."""

import json
import unittest

import webtest
from webtest import next_frame, wait_for_dump

from aim import centre_of, turn_points
from test_pointer import button

# The checker's winning line of level 5 (spinsight-levels --solution 5): spin, degrees, and the
# game time to let pass after the turn (the walk it starts takes no input).
LEVEL_5 = [("Spin1", 90, 0.40), ("Spin3", 90, 1.55), ("Spin3", 90, 1.80)]

RECORD_OPENS = """
window.spinsightOpened = [];
window.open = function (url, target) {
  window.spinsightOpened.push([String(url), String(target)]);
  return {opener: window};
};
"""


class LinksTest(webtest.BrowserTestCase):
    def turn(self, spin_name, degrees):
        b = self.browser
        dump = wait_for_dump(b, lambda d: spin_name in d["places"]["spins"] and not any(
            s["held"] for s in d["spins"]), f"{spin_name} free to turn")
        spin = dump["places"]["spins"][spin_name]
        points = turn_points(spin["centre"], spin["grab"], degrees)
        b.mouse("mouseMoved", *points[0], buttons=0)
        b.mouse("mousePressed", *points[0])
        for p in points[1:]:
            b.mouse("mouseMoved", *p)
            next_frame(b)
        b.mouse("mouseReleased", *points[-1])

    def test_the_rate_button_opens_the_store_in_a_new_tab(self):
        b = self.browser
        b.send("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD_OPENS})
        b.navigate(self.server.url + "?args=" + "--pref+CurrentLevelKey%3D5")
        wait_for_dump(b, lambda d: d.get("screen") == "play" and d.get("level") == 5
                      and d["time"] >= 2.0, "level 5 in play after its fade", timeout=60)
        for spin_name, degrees, settle in LEVEL_5:
            before = wait_for_dump(b, lambda d: True, "a dump")["turns"]
            self.turn(spin_name, degrees)
            counted = wait_for_dump(b, lambda d, n=before: d["turns"] == n + 1,
                                    f"the turn of {spin_name} counted")
            wait_for_dump(b, lambda d, t=counted["time"] + settle: d["time"] >= t,
                          f"the game settled after turning {spin_name}")
        shown = wait_for_dump(b, lambda d: any(p.endswith("RatePopup/RateButton")
                                               for p in d["places"]["buttons"]),
                              "the rate prompt after level 5 is won", timeout=30)
        # Pressed once the prompt has come in and taken input, as a player would.
        prompt = wait_for_dump(b, lambda d, t=shown["time"] + 1.5: d["time"] >= t,
                               "the rate prompt in place")
        b.click(*centre_of(button(prompt, "RatePopup/RateButton")))
        b.wait_for("window.spinsightOpened.length > 0", what="window.open called by the rate button")
        opened = json.loads(b.evaluate("JSON.stringify(window.spinsightOpened)"))
        self.assertEqual(len(opened), 1, opened)
        url, target = opened[0]
        self.assertTrue(url.startswith("https://"), url)
        self.assertEqual(target, "_blank")


if __name__ == "__main__":
    unittest.main()
