#!/usr/bin/env python3
"""Crash-trial driver: plays the levels (the checker's winning lines) and toggles the sound
and music switches, each a preference write, and SIGKILLs the game at a random moment. Every
`dump` the game printed before the kill is a write it acknowledged. A relaunch over the same
data folder must show each of them (progress never goes back, no key vanishes), open the
store as sound (nothing set aside as corrupt, no store error) and take the next trial's
writes. A folder that reaches the last level starts again from a fresh one.

  python3 tools/reliability/crash_trial.py [--binary B] [--trials N] [--seed S]
"""
import argparse
import glob
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import threading
import time

import common

LEVELS = 30
PROGRESS_KEYS = ("BiggestPlayLevelKey", "WinAllKey")  # never go back
STORE_TROUBLE = ("corrupt", "unusable", "cannot open", "disk I/O")


def solutions(binary, levels):
    checker = os.path.join(os.path.dirname(os.path.dirname(binary)), "tools", "level_checker",
                           "spinsight-levels")
    command = [checker, "--json", "--jobs", "2"]
    for n in range(1, levels + 1):
        command += ["--level", str(n)]
    out = subprocess.run(command, capture_output=True, text=True, env=common.game_environment())
    lines = {}
    for line in out.stdout.splitlines():
        try:
            j = json.loads(line)
        except ValueError:
            continue
        if "level" in j:
            lines[j["level"]] = ["turn %s %d\nwait %.2f" % (t["spin"], t["degrees"], t["seconds"] + 0.25)
                                 for t in j["solution"]]
    if len(lines) != levels:
        sys.exit("the level checker gave %d winning lines" % len(lines))
    return lines


def launch(binary, data, seed):
    return subprocess.Popen([binary, "--headless", "--data-dir", data, "--seed", str(seed),
                             "--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=common.game_environment(),
                            errors="replace")


def look(binary, data, seed):
    """A relaunch that only looks: the state, the log, and the exit status."""
    run = subprocess.run([binary, "--headless", "--data-dir", data, "--seed", str(seed),
                          "--script", "-"], input="wait 0.5\ndump\nquit\n", capture_output=True,
                         text=True, env=common.game_environment(), timeout=120, errors="replace")
    states, broken = common.dumps(run.stdout)
    return (states[-1] if states else {}), run, broken


def trial_script(state, lines, rng):
    out = ["wait 0.3", "set ads.fill 0"]
    if state.get("screen") == "menu":
        for _ in range(rng.randint(0, 4)):
            out += ["click MainMenu/" + rng.choice(["SoundButton", "MusicButton"]), "dump"]
        out += ["click MainMenu/PlayButton", "wait 1.2"]
    level = state.get("level") or 1
    for n in range(level, min(level + 3, len(lines) + 1)):
        out += lines[n] + ["wait 6", "dump"]
        if n in (5, 15):
            out += ["wait 3", "click RatePopup/CloseButton", "wait 1"]
        out += ["click WinPopup/NextButton", "wait 1.5", "dump"]
    return "\n".join(out) + "\n"


def lost(acked, now):
    """What of the acknowledged preferences the relaunch does not show."""
    missing = []
    for key, value in acked.items():
        if key not in now:
            missing.append(key + " vanished")
        elif key in PROGRESS_KEYS and now[key] < value:
            missing.append("%s went back from %s to %s" % (key, value, now[key]))
    return missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default=common.default_binary())
    parser.add_argument("--trials", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--levels", type=int, default=LEVELS,
                        help="play levels 1 to N, then start a fresh data folder")
    parser.add_argument("--longest", type=float, default=3.0,
                        help="first guess of a run's length, in seconds")
    args = parser.parse_args()
    longest = args.longest

    rng = random.Random(args.seed)
    lines = solutions(args.binary, args.levels)
    data = common.fresh_data_dir("crash")
    stats = {"trials": 0, "killed": 0, "acked_writes": 0, "faults": 0, "lost": 0, "folders": 1}
    state, _, _ = look(args.binary, data, args.seed)
    for trial in range(args.trials):
        stats["trials"] += 1
        game = launch(args.binary, data, args.seed + trial)
        started = time.monotonic()
        acked = []
        reader = threading.Thread(target=lambda: [acked.append(l) for l in game.stdout])
        game.stdin.write(trial_script(state, lines, rng))
        game.stdin.close()
        reader.start()
        # Anywhere in the run: its length is learnt from the launches that ended first.
        try:
            game.wait(timeout=rng.uniform(0.05, longest))
            longest = max(0.5, 0.8 * longest + 0.2 * (time.monotonic() - started))
        except subprocess.TimeoutExpired:
            game.send_signal(signal.SIGKILL)
            stats["killed"] += 1
            game.wait()
        reader.join()
        stderr = game.stderr.read()
        states, _ = common.dumps("".join(l for l in acked if l.endswith("\n")))
        stats["acked_writes"] += sum(1 for s in states if s.get("prefs"))
        acked_prefs = states[-1].get("prefs", {}) if states else {}

        state, run, broken = look(args.binary, data, args.seed)
        problems = lost(acked_prefs, state.get("prefs", {}))
        if problems:
            stats["lost"] += 1
        if run.returncode != 0 or broken or not state:
            problems.append("the relaunch failed (exit %d)" % run.returncode)
        if common.SANITIZER_REPORT.search(stderr + run.stderr):
            problems.append("sanitizer report")
        trouble = [l for l in run.stderr.splitlines() if any(t in l for t in STORE_TROUBLE)]
        if trouble or glob.glob(os.path.join(data, "*corrupt*")):
            problems.append("the store was not usable: " + "; ".join(trouble[:3]))
        if problems:
            stats["faults"] += 1
            print("trial %d: FAULT: %s (folder kept: %s)" % (trial, "; ".join(problems), data),
                  flush=True)
            data = common.fresh_data_dir("crash")
            stats["folders"] += 1
            state, _, _ = look(args.binary, data, args.seed)
        elif (state.get("prefs", {}).get("WinAllKey", 0) >= 1 or
              (state.get("level") or 1) > args.levels):
            shutil.rmtree(data, ignore_errors=True)
            data = common.fresh_data_dir("crash")
            stats["folders"] += 1
            state, _, _ = look(args.binary, data, args.seed)
    shutil.rmtree(data, ignore_errors=True)
    print("crash trials: %(trials)d launches, %(killed)d SIGKILLed while running, "
          "%(acked_writes)d acknowledged states checked, %(folders)d data folders, "
          "%(faults)d faults, %(lost)d with acknowledged data lost" % stats)
    sys.exit(1 if stats["faults"] else 0)


if __name__ == "__main__":
    main()
