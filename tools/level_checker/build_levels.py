#!/usr/bin/env python3
"""Writes data/levels/Level_1.json ... Level_30.json from the layouts below.

Run it after changing a layout, then check the levels with the game itself:
    python3 tools/level_checker/build_levels.py && build/tools/level_checker/spinsight-levels
The layout format is described in levelkit.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelkit  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "levels")

LEVELS = {}


def level(number, title, **layout):
    layout.update(number=number, title=title)
    LEVELS[number] = layout


level(1, "First look", background="bg_meadow", cols=1, rows=1, radius=1.46, middle=0.3,
      tutorial=True,
      spins=[dict(cell=(0, 0), piece="cup", turn=2, angle=0, item="Hero")],
      board=[dict(at=("edge", (0, 0), 1), item="Flag")],
      hero=["Flag"],
      hint=[(0, -90)])

level(2, "Both ways", background="bg_sky", cols=1, rows=2, radius=1.3, step=3.1, tutorial=True,
      spins=[dict(cell=(0, 0), piece="cup", turn=2, angle=0, item="Hero"),
             dict(cell=(0, 1), piece="cup", turn=0, angle=0, item="Home", color="mint")],
      hero=["Home"],
      hint=[(0, -90), (1, -90)])


def main():
    wanted = {int(a) for a in sys.argv[1:]}
    for number, layout in sorted(LEVELS.items()):
        if wanted and number not in wanted:
            continue
        levelkit.write(layout, os.path.join(OUT, "Level_%d.json" % number))


if __name__ == "__main__":
    main()
