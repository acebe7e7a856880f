"""A player's real input in the browser: mouse events on the canvas turn level 1's spin and win
it; after a reload the saved progress opens the menu on level 2, and a touch on its play
button starts it. Coordinates come from the running game's own dump (its places)."""

import unittest

import webtest
from webtest import next_frame, wait_for_dump

from aim import centre_of, turn_points


def button(dump, suffix):
    matches = [box for path, box in dump["places"]["buttons"].items() if path.endswith(suffix)]
    if len(matches) != 1:
        raise AssertionError(f"{len(matches)} buttons end with {suffix}: {list(dump['places']['buttons'])}")
    return matches[0]


class PointerTest(webtest.BrowserTestCase):
    def test_mouse_wins_level_one_and_touch_starts_level_two_after_a_reload(self):
        b = self.browser
        b.navigate(self.server.url)
        # A first launch goes straight into level 1; its fade over, the spin takes presses.
        ready = wait_for_dump(b, lambda d: d.get("screen") == "play" and d.get("level") == 1
                              and d["time"] >= 2.0 and "Spin1" in d["places"]["spins"],
                              "level 1 in play after its fade", timeout=60)
        spin = ready["places"]["spins"]["Spin1"]
        # The checker's winning line of level 1 is a quarter turn clockwise.
        points = turn_points(spin["centre"], spin["grab"], -90)
        b.mouse("mouseMoved", *points[0], buttons=0)
        b.mouse("mousePressed", *points[0])
        wait_for_dump(b, lambda d: d["spins"][0]["held"], "the spin held after the mouse press")
        for p in points[1:]:
            b.mouse("mouseMoved", *p)
            next_frame(b)
        b.mouse("mouseReleased", *points[-1])
        won = wait_for_dump(b, lambda d: d.get("won") is True, "level 1 won after the turn")
        self.assertEqual(won["turns"], 1)
        wait_for_dump(b, lambda d: d["prefs"].get("CurrentLevelKey") == 2, "level 2 saved as current")
        b.wait_for(webtest.STORAGE_SAVED, what="the progress copied to IndexedDB")

        b.reload()
        menu = wait_for_dump(b, lambda d: d.get("screen") == "menu" and any(
            p.endswith("MainMenu/PlayButton") for p in d["places"]["buttons"]),
            "the menu after the reload", timeout=60)
        self.assertEqual(menu["prefs"].get("CurrentLevelKey"), 2, "the reload lost the progress")
        self.assertEqual(menu["prefs"].get("StarKey_1"), 3)
        b.tap(*centre_of(button(menu, "MainMenu/PlayButton")))
        wait_for_dump(b, lambda d: d.get("screen") == "play" and d.get("level") == 2,
                      "level 2 in play after a touch on the play button")


if __name__ == "__main__":
    unittest.main()
