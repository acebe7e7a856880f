#!/usr/bin/env python3
"""Writes data/levels/Level_1.json ... Level_30.json from the layouts in layouts.py.

Run it after changing a layout, then check the levels with the game itself:
    python3 tools/level_checker/build_levels.py && build/tools/level_checker/spinsight-levels
    python3 tools/level_checker/build_levels.py 7 12     # only levels 7 and 12
    python3 tools/level_checker/build_levels.py --fixtures  # the checker test's levels
The layout format is described in levelkit.py.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import levelkit  # noqa: E402
from layouts import LAYOUTS  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "data", "levels")
FIXTURE_OUT = os.path.join(HERE, "..", "..", "tests", "e2e", "levels", "checker")

# Small levels with known verdicts, for the checker's own test.
FIXTURES = {
    1: dict(title="one turn wins", cols=1, rows=1,
            spins=[dict(cell=(0, 0), piece="cup", turn=2, item="Hero")],
            board=[dict(at=("edge", (0, 0), 1), item="Flag")],
            hero=["Flag"], hint=[(0, -90)], par=1),
    2: dict(title="a bare tap wins", cols=1, rows=1,
            spins=[dict(cell=(0, 0), piece="cup", turn=1, item="Hero")],
            board=[dict(at=("edge", (0, 0), 1), item="Flag")],
            hero=["Flag"], hint=[(0, 180)], par=2),
    3: dict(title="the hint walks into the spikes", cols=1, rows=1,
            spins=[dict(cell=(0, 0), piece="cup", turn=2, item="Hero")],
            board=[dict(at=("edge", (0, 0), 1), item="Flag"),
                   dict(at=("edge", (0, 0), 0), item="Spikes1")],
            hero=["Spikes1", "Flag"], hint=[(0, 180)], par=1),
    4: dict(title="a spin hides the flag for good", cols=1, rows=2,
            spins=[dict(cell=(0, 0), piece="cup", turn=2, item="Hero"),
                   dict(cell=(0, 1), piece="cross")],
            board=[dict(at=("edge", (0, 1), 1), item="Flag")],
            hero=["Flag"], hint=[(0, -90)]),
    5: dict(title="the cloud lies on the spin", cols=1, rows=1,
            spins=[dict(cell=(0, 0), piece="cup", turn=2, item="Hero")],
            board=[dict(at=("edge", (0, 0), 1), item="Flag")],
            hero=["Flag"], hint=[(0, -90)], deco_shift=(2.35, -2.6), par=1),
    6: dict(title="the par is not the fewest", cols=1, rows=1,
            spins=[dict(cell=(0, 0), piece="cup", turn=2, item="Hero")],
            board=[dict(at=("edge", (0, 0), 1), item="Flag")],
            hero=["Flag"], hint=[(0, -90)], par=2),
}


def main():
    if sys.argv[1:] == ["--fixtures"]:
        os.makedirs(FIXTURE_OUT, exist_ok=True)
        for number, layout in FIXTURES.items():
            levelkit.write(dict(layout, number=number),
                           os.path.join(FIXTURE_OUT, "Level_%d.json" % number))
        return
    wanted = {int(a) for a in sys.argv[1:]}
    for number, layout in sorted(LAYOUTS.items()):
        if not wanted or number in wanted:
            levelkit.write(layout, os.path.join(OUT, "Level_%d.json" % number))


if __name__ == "__main__":
    main()
