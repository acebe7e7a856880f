#!/usr/bin/env python3
"""Writes data/levels/Level_1.json ... Level_30.json from the layouts below.

Run it after changing a layout, then check the levels with the game itself:
    python3 tools/level_checker/build_levels.py && build/tools/level_checker/spinsight-levels
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelkit import Level  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "levels")


def level_1():
    L = Level(1, "First look")
    s1 = L.spin(0, 0.3, 1.5, "blue")
    s1.cup(opening=180)
    hero = L.hero(spin=s1)
    goal = L.goal(0, 3.6)
    hero.look(goal)
    L.hint((s1, -90), tutorial=True)
    return L


LEVELS = [level_1]


def main():
    wanted = {int(a) for a in sys.argv[1:]}
    for make in LEVELS:
        level = make()
        if wanted and level.number not in wanted:
            continue
        level.write(os.path.join(OUT, "Level_%d.json" % level.number))


if __name__ == "__main__":
    main()
