#!/usr/bin/env python3
"""Proposes level layouts: random ones of a given shape, each played by the game itself.

    search_layouts.py RECIPE [--tries N] [--seed S] [--checker PATH] [--show K]

Writes candidates into a scratch data folder (the game's data, with a levels/ folder of its
own), runs spinsight-levels over them, and prints the best layouts as Python literals for
build_levels.py, with what the checker found. Only an aid for authoring: a layout is taken
by hand, given a hint, and checked again with the real levels.
"""
import argparse
import copy
import json
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelkit  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
SCRATCH = "/tmp/spinsight-layouts/data"
PIECES = ["cup", "straight", "bend", "tee"]
HAZARDS = ["spikes", "bomb", "monster"]
# Positions from which nothing can be reached at all: the player could only start again.
MAX_STUCK = 0

# What each recipe asks for. cells: grid shape and how many spins; coins, hazards: how many
# of each and where they may go; fewest: the range of fewest turns wanted.
RECIPES = {
    "first": dict(grid=[(2, 2)], spins=(2, 3), coins=(1, 1), hazards=(0, 0), fewest=(2, 3)),
    "easy": dict(grid=[(2, 2)], spins=(3, 3), coins=(0, 1), hazards=(1, 1), fewest=(2, 3)),
    "hop": dict(grid=[(2, 2), (2, 3)], spins=(3, 4), coins=(1, 2), hazards=(1, 2), fewest=(2, 4)),
    "mid": dict(grid=[(2, 2), (2, 3), (3, 2)], spins=(4, 4), coins=(1, 3), hazards=(1, 3),
                fewest=(3, 5)),
    "hard": dict(grid=[(2, 3), (3, 2), (3, 3)], spins=(4, 5), coins=(2, 3), hazards=(2, 3),
                 fewest=(5, 9)),
    "snake": dict(grid=[(2, 3), (3, 2), (3, 3)], spins=(4, 6), coins=(0, 0), hazards=(2, 3),
                  fewest=(6, 10), snake=True),
}


def neighbours(cell, cols, rows):
    c, r = cell
    for side, (dx, dy) in enumerate(levelkit.SIDE):
        n = (c + dx, r + dy)
        if 0 <= n[0] < cols and 0 <= n[1] < rows:
            yield side, n


def connected_cells(rng, cols, rows, count):
    cells = [(rng.randrange(cols), rng.randrange(rows))]
    while len(cells) < count:
        c = rng.choice(cells)
        options = [n for _, n in neighbours(c, cols, rows) if n not in cells]
        if options:
            cells.append(rng.choice(options))
    return cells


def empty_layout(cells):
    """The cells moved to the grid's corner and a layout with no items on a grid that just holds
    them, so that the spins sit in the middle."""
    c0 = min(c for c, _ in cells)
    r0 = min(r for _, r in cells)
    cells = [(c - c0, r - r0) for c, r in cells]
    cols = max(c for c, _ in cells) + 1
    rows = max(r for _, r in cells) + 1
    return cells, {"number": 0, "title": "candidate", "cols": cols, "rows": rows,
                   "spins": [], "board": [], "items": {}, "hero": []}


def snake_layout(rng, recipe, opts):
    """A path of spins from the hero to the goal, a coin on each spin between, hazards
    about: the long levels, where every hop needs both rooms turned towards each other."""
    cols, rows = rng.choice(recipe["grid"])
    length = rng.randint(*recipe["spins"])
    for _ in range(200):
        path = [(rng.randrange(cols), rng.randrange(rows))]
        while len(path) < length:
            options = [n for _, n in neighbours(path[-1], cols, rows) if n not in path]
            if not options:
                break
            path.append(rng.choice(options))
        if len(path) == length:
            break
    cells, layout = empty_layout(list(path))
    goal = rng.choice(["Flag", "Door", "Home"])
    coins = []
    for k, cell in enumerate(cells):
        piece = rng.choices(["cup", "bend", "straight", "tee"], [5, 3, 2, 1])[0]
        item = "Hero" if k == 0 else goal if k == len(cells) - 1 else "Coin%d" % k
        if item.startswith("Coin"):
            coins.append(item)
            layout["items"][item] = {"kind": "coin", "chain": opts.chain and rng.random() < 0.4}
        layout["spins"].append({"cell": cell, "piece": piece, "turn": rng.randrange(4),
                                "angle": rng.choice([0, 90, 180, -90]), "item": item})
    layout["items"][goal] = {"kind": goal.lower()}
    spots = board_spots(layout, cells)
    rng.shuffle(spots)
    hazards = []
    for k in range(rng.randint(*recipe["hazards"])):
        if not spots:
            break
        name = rng.choice(HAZARDS).capitalize() + str(k + 1)
        layout["board"].append({"at": spots.pop(), "item": name})
        layout["items"][name] = {"kind": name.rstrip("0123456789").lower()}
        hazards.append(name)
    if opts.fly and spots:
        layout["board"].append({"at": spots.pop(), "item": "Star"})
        layout["items"]["Star"] = {"kind": "star", "fly": True}
        coins.append("Star")
    rng.shuffle(coins)
    layout["hero"] = hazards + coins + [goal]
    if opts.pet and spots:
        layout["board"].append({"at": spots.pop(), "item": "Pet"})
        layout["pets"] = {"Pet": rng.sample(coins, min(len(coins), 2))}
    if opts.drive:
        a = rng.randrange(len(cells))
        near = [k for k, c in enumerate(cells)
                if abs(c[0] - cells[a][0]) + abs(c[1] - cells[a][1]) == 1]
        if near:
            layout["drives"] = [(a, rng.choice(near))]
    return layout


def board_spots(layout, cells):
    cols, rows = layout["cols"], layout["rows"]
    spots = []
    for cell in cells:
        for side, n in neighbours(cell, cols, rows):
            if n in cells and (side in (0, 1)):
                spots.append(("gap", cell, n))
        for side, (dx, dy) in enumerate(levelkit.SIDE):
            n = (cell[0] + dx, cell[1] + dy)
            if n in cells:
                continue
            x, y = levelkit.board_point(layout, ("edge", cell, side))
            if abs(x) <= 3.25 and -2.75 <= y <= 4.25:
                spots.append(("edge", cell, side))
    return spots


def random_layout(rng, recipe, opts):
    cols, rows = rng.choice(recipe["grid"])
    n = rng.randint(*recipe["spins"])
    n = min(n, cols * rows)
    cells = connected_cells(rng, cols, rows, n)
    cells, layout = empty_layout(cells)
    for cell in cells:
        layout["spins"].append({"cell": cell, "piece": rng.choice(PIECES),
                                "turn": rng.randrange(4), "angle": rng.choice([0, 90, 180, -90]),
                                "item": None})
    spots = board_spots(layout, cells)
    rng.shuffle(spots)
    free_spins = list(range(n))
    rng.shuffle(free_spins)

    def place(name, on_spin):
        if on_spin and free_spins:
            layout["spins"][free_spins.pop()]["item"] = name
            return True
        if spots:
            layout["board"].append({"at": spots.pop(), "item": name})
            return True
        return False

    place("Hero", True)
    goal = rng.choice(["Flag", "Door", "Home"])
    place(goal, rng.random() < 0.6)
    coins = ["Coin%d" % (k + 1) for k in range(rng.randint(*recipe["coins"]))]
    hazards = []
    for k in range(rng.randint(*recipe["hazards"])):
        hazards.append(rng.choice(HAZARDS).capitalize() + str(k + 1))
    placed = []
    for c in coins:
        # A coin that flies to its taker stands on the board: taken from a spin, it would
        # leave the taker hanging from that spin.
        fly = opts.fly and rng.random() < 0.5
        if place(c, not fly and rng.random() < 0.7):
            placed.append(c)
            layout["items"][c] = {"kind": "coin", "chain": opts.chain and rng.random() < 0.5,
                                  "fly": fly}
    for h in hazards:
        if place(h, rng.random() < 0.4):
            placed.append(h)
            layout["items"][h] = {"kind": h.rstrip("0123456789").lower()}
    layout["items"][goal] = {"kind": goal.lower()}
    order = placed + [goal]
    rng.shuffle(order)
    # Hazards tend to come first: a hazard in view is then never outweighed.
    order.sort(key=lambda t: 0 if t in hazards and rng.random() < 0.6 else 1)
    layout["hero"] = order
    if opts.pet:
        # The pet's treats: the hero's coins, or a gem of its own in the hero's way.
        pet_coins = [c for c in placed if c in coins]
        if rng.random() < 0.5 and place("Gem", False):
            layout["items"]["Gem"] = {"kind": "gem", "fly": rng.random() < 0.5}
            pet_coins.append("Gem")
        if place("Pet", rng.random() < 0.6) and pet_coins:
            rng.shuffle(pet_coins)
            layout["pets"] = {"Pet": pet_coins}
    if opts.drive and n >= 2:
        a = rng.randrange(n)
        near = [k for k, s in enumerate(layout["spins"])
                if abs(s["cell"][0] - cells[a][0]) + abs(s["cell"][1] - cells[a][1]) == 1]
        if near:
            layout["drives"] = [(a, rng.choice(near))]
    return layout


def mutate(rng, layout, opts):
    """A near copy of a layout: one spin turned or rebuilt, or items moved or reordered."""
    m = copy.deepcopy(layout)
    spins = m["spins"]
    kind = rng.random()
    if kind < 0.45:
        rng.choice(spins)["angle"] = rng.choice([0, 90, 180, -90])
    elif kind < 0.65:
        sp = rng.choice(spins)
        if rng.random() < 0.5:
            sp["piece"] = rng.choice(PIECES)
        else:
            sp["turn"] = rng.randrange(4)
    elif kind < 0.8:
        # Two places swap what stands on them.
        places = [("spin", k) for k in range(len(spins))] + [("board", k) for k in range(len(m["board"]))]
        (a, i), (b, j) = rng.sample(places, 2)
        get = lambda p, k: spins[k]["item"] if p == "spin" else m["board"][k]["item"]

        def put(p, k, v):
            if p == "spin":
                spins[k]["item"] = v
            elif v is not None:
                m["board"][k]["item"] = v
        va, vb = get(a, i), get(b, j)
        if a == "board" and vb is None or b == "board" and va is None:
            return m
        flies = lambda v: v is not None and m["items"].get(v, {}).get("fly")
        if a == "spin" and flies(vb) or b == "spin" and flies(va):
            return m
        put(a, i, vb)
        put(b, j, va)
    elif kind < 0.92:
        order = m["hero"]
        if len(order) >= 2:
            i, j = rng.sample(range(len(order)), 2)
            order[i], order[j] = order[j], order[i]
    else:
        cells = [sp["cell"] for sp in spins]
        used = {b["at"] for b in m["board"]}
        spots = [sp for sp in board_spots(m, cells) if sp not in used]
        if spots:
            name = rng.choice(HAZARDS).capitalize() + str(len(m["items"]) + 1)
            m["board"].append({"at": rng.choice(spots), "item": name})
            m["items"][name] = {"kind": name.rstrip("0123456789").lower()}
            m["hero"].insert(rng.randrange(len(m["hero"]) + 1), name)
    return m


def prepare_scratch():
    os.makedirs(os.path.join(SCRATCH, "levels"), exist_ok=True)
    os.makedirs(SCRATCH, exist_ok=True)
    for entry in os.listdir(DATA):
        if entry == "levels":
            continue
        link = os.path.join(SCRATCH, entry)
        if not os.path.lexists(link):
            os.symlink(os.path.join(DATA, entry), link)


def evaluate(checker, layouts):
    folder = os.path.join(SCRATCH, "levels")
    for f in os.listdir(folder):
        os.remove(os.path.join(folder, f))
    for k, layout in enumerate(layouts):
        layout = copy.deepcopy(layout)
        layout["number"] = k + 1
        levelkit.write(layout, os.path.join(folder, "Level_%d.json" % (k + 1)))
    args = [checker, "--data", SCRATCH, "--json"]
    for k in range(len(layouts)):
        args += ["--level", str(k + 1)]
    out = subprocess.run(args, capture_output=True, text=True).stdout
    reports = {}
    for line in out.splitlines():
        if line.startswith("{"):
            r = json.loads(line)
            reports[r["level"]] = r
    return [reports.get(k + 1) for k in range(len(layouts))]


def without(layout, mechanic):
    """The same layout without one mechanic, to see whether the mechanic matters."""
    other = copy.deepcopy(layout)
    if mechanic == "pet":
        other["board"] = [b for b in other["board"] if b["item"] != "Pet"]
        for sp in other["spins"]:
            if sp["item"] == "Pet":
                sp["item"] = None
        other.pop("pets", None)
    elif mechanic == "drive":
        other.pop("drives", None)
    else:
        for info in other["items"].values():
            info[mechanic] = False
    return other


def matters(report, plain):
    """Whether a level plays differently without its mechanic."""
    if not plain or not plain["winnable"] or plain["fewest"] != report["fewest"]:
        return True
    if plain["deadEnds"] != report["deadEnds"]:
        return True
    return abs(plain["losses"] - report["losses"]) > 0.25 * max(plain["losses"], 4)


def uses(layout, report, mechanic):
    """Whether the winning line shows the mechanic at work."""
    turns = report["solution"]
    if mechanic == "pet":
        return any("Pet" in t["changed"] for t in turns)
    if mechanic == "chain":
        coins = [n for n, i in layout["items"].items() if i.get("chain")]
        return any(sum(c in t["changed"] for c in coins) >= 1 and
                   sum(n in t["changed"] for n in layout["items"]) >= 2 for t in turns)
    if mechanic == "fly":
        coins = [n for n, i in layout["items"].items() if i.get("fly")]
        return any(c in t["changed"] for t in turns for c in coins)
    if mechanic == "drive":
        drivers = {"Spin%d" % (a + 1) for a, _ in layout.get("drives", [])}
        return any(t["spin"] in drivers for t in turns)
    return True


def score(report, recipe, need_lose, max_dead, soft=False):
    """How good a candidate is, or None when it does not qualify. A soft score lets one
    with too few turns through, to be grown by near copies."""
    if not report or report["error"] or not report["winnable"]:
        return None
    if report["tapWin"] or report["tapLose"] or report.get("tapMove"):
        return None
    if report["deadEnds"] > max_dead or report.get("stuck", 0) > MAX_STUCK:
        return None
    lo, hi = recipe["fewest"]
    if report["fewest"] > hi or (not soft and report["fewest"] < lo):
        return None
    if need_lose and report["losses"] == 0:
        return None
    if any(t["degrees"] == 0 for t in report["solution"]):
        return None
    if report["positions"] > 6000:
        return None
    # Longer lines, more ways to lose, few dead ends, and a search that stays small.
    return (report["fewest"] * 10 + min(report["losses"], 40) * 0.5
            - min(report["deadEnds"], 200) * 0.02 - report["positions"] / 2000.0)


def judge(layouts, recipe, opts, pool):
    """Checks the layouts; returns those worth keeping as (score, layout, report) and adds
    every near miss to `pool` for breeding."""
    kept = []
    for layout, report in zip(layouts, evaluate(opts.checker, layouts)):
        s = score(report, recipe, not opts.no_lose, opts.max_dead)
        if s is not None and all(uses(layout, report, u) for u in opts.uses):
            kept.append((s, layout, report))
        soft = score(report, recipe, not opts.no_lose, opts.max_dead, soft=True)
        if soft is not None:
            pool.append((soft, layout, report))
    if opts.matters and kept:
        plain = evaluate(opts.checker, [without(k[1], opts.matters) for k in kept])
        kept = [k for k, p in zip(kept, plain) if matters(k[2], p)]
    return kept


def main():
    global SCRATCH
    ap = argparse.ArgumentParser()
    ap.add_argument("recipe", choices=sorted(RECIPES))
    ap.add_argument("--tries", type=int, default=120)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--show", type=int, default=3)
    ap.add_argument("--checker", default=os.path.join(HERE, "..", "..", "build", "tools",
                                                      "level_checker", "spinsight-levels"))
    ap.add_argument("--fewest", type=str, default="")
    ap.add_argument("--pet", action="store_true")
    ap.add_argument("--drive", action="store_true")
    ap.add_argument("--chain", action="store_true")
    ap.add_argument("--fly", action="store_true")
    ap.add_argument("--no-lose", action="store_true")
    ap.add_argument("--max-dead", type=int, default=2)
    ap.add_argument("--uses", choices=["pet", "drive", "chain", "fly"], action="append",
                    default=[], help="keep only layouts whose winning line shows this at work")
    ap.add_argument("--matters", choices=["pet", "drive", "chain", "fly"], default=None,
                    help="keep only layouts whose fewest turns change without this mechanic")
    ap.add_argument("--scratch", default=SCRATCH, help="a scratch folder named data")
    ap.add_argument("--evolve", type=int, default=0,
                    help="rounds of near copies of the best layouts after the random ones")
    opts = ap.parse_args()
    SCRATCH = opts.scratch
    recipe = dict(RECIPES[opts.recipe])
    if opts.fewest:
        lo, hi = opts.fewest.split(",")
        recipe["fewest"] = (int(lo), int(hi))
    rng = random.Random(opts.seed)
    prepare_scratch()
    found = []
    pool = []
    done = 0
    while done < opts.tries:
        make = snake_layout if recipe.get("snake") else random_layout
        batch = [make(rng, recipe, opts) for _ in range(min(30, opts.tries - done))]
        done += len(batch)
        kept = judge(batch, recipe, opts, pool)
        found += kept
        print("tried %d, kept %d" % (done, len(found)), file=sys.stderr)
    for generation in range(opts.evolve):
        found.sort(key=lambda f: -f[0])
        pool.sort(key=lambda f: -f[0])
        parents = [f[1] for f in (found or pool)[:6]]
        if not parents:
            break
        children = [mutate(rng, rng.choice(parents), opts) for _ in range(30)]
        kept = judge(children, recipe, opts, pool)
        found += kept
        best = max([f[0] for f in found] or [0])
        print("generation %d, kept %d, best %.1f" % (generation + 1, len(kept), best),
              file=sys.stderr)
    found.sort(key=lambda f: -f[0])
    # Near copies of one layout crowd the top: show distinct solutions.
    seen = set()
    distinct = []
    for f in found:
        key = tuple((t["spin"], t["degrees"]) for t in f[2]["solution"])
        if key not in seen:
            seen.add(key)
            distinct.append(f)
    found = distinct
    for s, layout, report in found[:opts.show]:
        layout.pop("number", None)
        layout.pop("title", None)
        for sp in layout["spins"]:
            sp.pop("name", None)
        print("# score %.1f fewest %d positions %d losing %d dead ends %d solution %s" % (
            s, report["fewest"], report["positions"], report["losses"], report["deadEnds"],
            " ".join("%s:%d" % (t["spin"], t["degrees"]) for t in report["solution"])))
        print(repr(layout))
        print()


if __name__ == "__main__":
    main()
