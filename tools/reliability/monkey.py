#!/usr/bin/env python3
"""Monkey driver: random taps, drags, presses, turns of the level's spins, clicks on the
game's real button names and `set` toggles of the stand-in services, as automation scripts
fed to `spinsight --headless --script -`, one launch per seed over a fresh data folder.

A click on a button that is not showing, or a turn with no such spin, ends that launch with
the driver's own "line N: ..." (exit 2): the monkey was blind, not a fault. It then replays the
seed (the game is deterministic) with that event replaced by one that fits the screen the dump
before it showed, and learns which buttons that screen lacks.
A fault is anything else: another exit status, a signal, a sanitizer report, a hang, or a
dump line that is not JSON. Scripts of faults are kept in --findings.

  python3 tools/reliability/monkey.py [--binary B] [--seeds N] [--events N] [--first-seed S]
"""
import argparse
import concurrent.futures
import glob
import json
import os
import random
import re
import shutil
import subprocess
import sys

import common

WIDTH, HEIGHT = 720, 1280
SETS = ["ads.fill", "ads.fail", "ads.reward", "network"]
BLIND_END = re.compile(r"^line (\d+): (no active, interactable button|\d+ buttons match|"
                       r"no spin '|button '[^']*' has no area on screen)", re.M)


def strip_comments(text):
    return re.sub(r"^\s*//.*$", "", text, flags=re.M)


def button_paths():
    """"Parent/Button" for every node with a button in the game's templates."""
    found = set()

    def walk(node, parent):
        if not isinstance(node, dict):
            return
        name = node.get("name") or str(node.get("template", "")).split("/")[-1]
        kinds = [c.get("kind", "") for c in node.get("components", []) if isinstance(c, dict)]
        if parent and any("Button" in k for k in kinds):
            found.add(parent + "/" + name)
        for child in node.get("children", []):
            walk(child, name)

    for file in glob.glob(os.path.join(common.ROOT, "data", "scenes", "*.json")):
        try:
            with open(file, encoding="utf-8") as f:
                walk(json.loads(strip_comments(f.read())), "")
        except ValueError:
            pass
    return sorted(found)


def point(rng):
    # Mostly on the screen, sometimes just off its edges.
    return (round(rng.uniform(-40, WIDTH + 40), 1), round(rng.uniform(-40, HEIGHT + 40), 1))


def random_event(rng, buttons):
    """One event as its script lines; a click or turn is led by a dump, so a blind one can be
    replaced knowing the screen it met."""
    roll = rng.random()
    if roll < 0.28:
        return ["tap %s %s" % point(rng)]
    if roll < 0.40:
        (x1, y1), (x2, y2) = point(rng), point(rng)
        return ["drag %s %s %s %s %.2f" % (x1, y1, x2, y2, rng.uniform(0, 0.8))]
    if roll < 0.46:
        (x1, y1), (x2, y2) = point(rng), point(rng)
        return ["press %s %s" % (x1, y1), "move %s %s" % (x2, y2), "release %s %s" % (x2, y2)]
    if roll < 0.62:
        return ["dump", "click " + rng.choice(buttons)]
    if roll < 0.74:
        return ["dump", turn_line(rng, "Spin%d" % rng.randint(1, 5))]
    if roll < 0.80:
        return ["set %s %d" % (rng.choice(SETS), rng.randint(0, 1))]
    if roll < 0.92:
        return ["wait %.2f" % rng.choice([0.05, 0.2, 0.5, 1, 2, 4])]
    return ["dump"]


def turn_line(rng, spin):
    line = "turn %s %d" % (spin, rng.choice([90, -90, 180, 270, 45, 400, -720]))
    return line + (" %.2f" % rng.uniform(0, 1) if rng.random() < 0.5 else "")


class Knowledge:
    """Which buttons were there on which screen, learnt from blind ends; shared by seeds."""

    def __init__(self, buttons):
        self.buttons = buttons
        self.missing = {}  # screen -> buttons not showing there
        self.present = {}  # screen -> buttons clicked there

    def learn(self, lines, states, upto):
        """Buttons clicked before line `upto` were there on the screen of the dump before."""
        dumps = 0
        for line in lines[:upto - 1]:
            if line == "dump":
                dumps += 1
            elif line.startswith("click ") and 0 < dumps <= len(states):
                screen = states[dumps - 1].get("screen", "?")
                self.present.setdefault(screen, set()).add(line[len("click "):])

    def replacement(self, rng, state, failed_line):
        screen = state.get("screen", "?")
        if failed_line.startswith("click "):
            self.missing.setdefault(screen, set()).add(failed_line[len("click "):])
        spins = [s.get("name") for s in state.get("spins", []) if s.get("name")]
        if spins and rng.random() < 0.5:
            return ["dump", turn_line(rng, rng.choice(spins))]
        present = sorted(self.present.get(screen, set()))
        if present and rng.random() < 0.6:
            return ["dump", "click " + rng.choice(present)]
        left = [b for b in self.buttons if b not in self.missing.get(screen, set())]
        if left and rng.random() < 0.7:
            return ["dump", "click " + rng.choice(left)]
        return ["tap %s %s" % point(rng)]


def script_of(events):
    lines = ["wait 0.3", "set ads.fill 0"] + [l for e in events for l in e] + ["dump", "quit"]
    return "\n".join(lines) + "\n"


def event_at_line(events, line_no):
    line = 2
    for i, event in enumerate(events):
        line += len(event)
        if line_no <= line:
            return i
    return None


def run_seed(binary, seed, events, knowledge, timeout, findings, max_launches=60):
    rng = random.Random(seed)
    plan = [random_event(rng, knowledge.buttons) for _ in range(events)]
    data = common.fresh_data_dir("monkey")
    result = {"seed": seed, "events": 0, "launches": 0, "blind": 0, "fault": None, "screens": set()}
    # Some launches start later in the game, so the level list and last levels get pressed too.
    level = rng.choice([0, 0, 4, 14, 29])
    tail = ""
    while result["launches"] < max_launches:
        script = script_of(plan)
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        command = [binary, "--headless", "--data-dir", data, "--seed", str(seed), "--script", "-"]
        if level:
            command += ["--pref", "BiggestPlayLevelKey=%d" % level]
        result["launches"] += 1
        try:
            run = subprocess.run(command, input=script, capture_output=True, text=True,
                                 timeout=timeout, env=common.game_environment(), errors="replace")
        except subprocess.TimeoutExpired:
            result["fault"] = "no end within %d s" % timeout
            break
        states, broken = common.dumps(run.stdout)
        result["screens"] |= {s.get("screen", "?") for s in states}
        tail = run.stderr[-3000:]
        blind = BLIND_END.search(run.stderr)
        lines = script.split("\n")
        knowledge.learn(lines, states, int(blind.group(1)) if blind else len(lines))
        if common.SANITIZER_REPORT.search(run.stderr):
            result["fault"] = "sanitizer report"
        elif broken:
            result["fault"] = "a dump line is not JSON"
        elif run.returncode == 2 and blind and states:
            # Replay with that event replaced, knowing the screen it met (the dump before it).
            result["blind"] += 1
            line_no = int(blind.group(1))
            index = event_at_line(plan, line_no)
            result["events"] += line_no - 1
            if index is None:
                break
            plan[index] = knowledge.replacement(rng, states[-1], lines[line_no - 1])
            continue
        elif run.returncode != 0:
            result["fault"] = "exit status %d" % run.returncode
        else:
            result["events"] += script.count("\n")
        break
    shutil.rmtree(data, ignore_errors=True)
    if result["fault"] and findings:
        os.makedirs(findings, exist_ok=True)
        base = os.path.join(findings, "monkey-seed-%d" % seed)
        with open(base + ".script", "w") as f:
            f.write(script)
        with open(base + ".txt", "w") as f:
            f.write(" ".join(command) + "\n" + result["fault"] + "\n" + tail)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default=common.default_binary())
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--events", type=int, default=200, help="script lines per seed")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=int, default=300, help="seconds per launch")
    parser.add_argument("--findings", default="", help="folder for the scripts of faults")
    args = parser.parse_args()

    buttons = button_paths()
    if not buttons:
        sys.exit("no buttons found in data/scenes")
    knowledge = Knowledge(buttons)
    results = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        seeds = range(args.first_seed, args.first_seed + args.seeds)
        for r in pool.map(lambda s: run_seed(args.binary, s, args.events, knowledge,
                                             args.timeout, args.findings), seeds):
            results.append(r)
            if r["fault"]:
                print("seed %d: FAULT: %s" % (r["seed"], r["fault"]), flush=True)
    faults = [r for r in results if r["fault"]]
    screens = sorted({s for r in results for s in r["screens"]})
    print("monkey: %d seeds, %d launches, %d script lines run (%d of them replays after a "
          "click or turn met no button or spin), %d faults; screens seen: %s"
          % (len(results), sum(r["launches"] for r in results),
             sum(r["events"] for r in results), sum(r["blind"] for r in results), len(faults),
             " ".join(screens)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
