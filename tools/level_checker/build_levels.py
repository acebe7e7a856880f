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


# Small levels with known verdicts, for the checker's own test (tests/e2e/levels/checker/).
FIXTURES = {
    1: dict(title="one turn wins", cols=1, rows=1,
            spins=[dict(cell=(0, 0), piece="cup", turn=2, item="Hero")],
            board=[dict(at=("edge", (0, 0), 1), item="Flag")],
            hero=["Flag"], hint=[(0, -90)]),
    2: dict(title="a bare tap wins", cols=1, rows=1,
            spins=[dict(cell=(0, 0), piece="cup", turn=1, item="Hero")],
            board=[dict(at=("edge", (0, 0), 1), item="Flag")],
            hero=["Flag"], hint=[(0, 180)]),
    3: dict(title="the hint walks into the spikes", cols=1, rows=1,
            spins=[dict(cell=(0, 0), piece="cup", turn=2, item="Hero")],
            board=[dict(at=("edge", (0, 0), 1), item="Flag"),
                   dict(at=("edge", (0, 0), 0), item="Spikes1")],
            hero=["Spikes1", "Flag"], hint=[(0, 180)]),
    4: dict(title="a spin hides the flag for good", cols=1, rows=2,
            spins=[dict(cell=(0, 0), piece="cup", turn=2, item="Hero"),
                   dict(cell=(0, 1), piece="cross")],
            board=[dict(at=("edge", (0, 1), 1), item="Flag")],
            hero=["Flag"], hint=[(0, -90)]),
}
FIXTURE_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e",
                           "levels", "checker")


def main():
    if sys.argv[1:] == ["--fixtures"]:
        os.makedirs(FIXTURE_OUT, exist_ok=True)
        for number, layout in FIXTURES.items():
            layout = dict(layout, number=number)
            levelkit.write(layout, os.path.join(FIXTURE_OUT, "Level_%d.json" % number))
        return
    wanted = {int(a) for a in sys.argv[1:]}
    for number, layout in sorted(LEVELS.items()):
        if wanted and number not in wanted:
            continue
        levelkit.write(layout, os.path.join(OUT, "Level_%d.json" % number))


if __name__ == "__main__":
    main()
