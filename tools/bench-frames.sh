#!/usr/bin/env bash
# Frame times of all thirty levels played in turn from a first launch, in a real window (under
# Xvfb when there is no display) on the software renderer, through the automation driver:
# each level by the checker's winning line, then the win popup's next button (and the rate
# prompt's close button after levels 5 and 15). The game steps and presents every frame unpaced
# (drawing what changed) and writes each one's milliseconds (--frame-times). Goal: no frame over
# 16.7 ms, apart from the frames that load a level, which stay <= 20 ms. Needs a built tree (build/); HEADLESS=1 plays the
# same script headless (to check the script, not to time it).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${GAME:-build/app/spinsight}
checker=build/tools/level_checker/spinsight-levels
levels=30

if [ -z "${HEADLESS:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_FRAMES_IN_XVFB:-}" ]; then
  exec env BENCH_FRAMES_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$@"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
script=$scratch/play.script
{
  CHECKER=$checker bash tools/play-script.sh "$levels"
  echo "wait 2"
  echo "click EndingScreen/Panel/ContinueButton"
  echo "wait 1"
  echo "quit"
} >"$script"

times=${FRAMES_OUT:-$scratch/frames.txt}
mode=(env -u SDL_VIDEODRIVER SPINSIGHT_RENDERER=software)
[ -n "${HEADLESS:-}" ] && mode=(env SDL_VIDEODRIVER=dummy) && extra=(--headless) || extra=()
if ! "${mode[@]}" SDL_AUDIODRIVER=dummy "$game" "${extra[@]}" --data-dir "$scratch/data" --seed 7 \
    --frame-times "$times" --script "$script" >"$scratch/out.txt" 2>"$scratch/err.txt"; then
  echo "all $levels levels in a window: the script failed: $(tail -n 3 "$scratch/err.txt")"
  exit 1
fi
python3 - "$times" "$levels" <<'PY'
import sys
from collections import Counter
frames = [line.split() for line in open(sys.argv[1])]
play = sorted(float(ms) for _, ms, loaded, *_ in frames if loaded == "0")
# A frame that looks like the last one draws nothing; the percentiles are of those that drew.
drawn = sorted(float(ms) for _, ms, loaded, _, pixels in frames if loaded == "0" and pixels != "0")
loads = sorted(float(ms) for _, ms, loaded, *_ in frames if loaded == "1")
slow = Counter(level for _, ms, loaded, level, _ in frames if loaded == "0" and float(ms) > 16.7)
def pct(xs, p):
    return xs[min(len(xs) - 1, int(round(p / 100 * (len(xs) - 1))))] if xs else float("nan")
print(f"all {sys.argv[2]} levels in a window, software path: {len(play)} frames, {len(drawn)} drew, "
      f"those p50 {pct(drawn, 50):.2f} ms, p99 {pct(drawn, 99):.2f} ms; max {play[-1]:.2f} ms "
      f"(goal max <= 16.7 ms), {'ok' if play[-1] <= 16.7 else 'FAIL'}")
if slow:
    where = ", ".join(f"level {level}: {n}" for level, n in sorted(slow.items(), key=lambda kv: int(kv[0])))
    print(f"  frames over 16.7 ms: {sum(slow.values())} ({where})")
print(f"  level loads: {len(loads)}, p50 {pct(loads, 50):.2f} ms, max {loads[-1] if loads else float('nan'):.2f} ms "
      f"(goal <= 20 ms), {'ok' if loads and loads[-1] <= 20 else 'FAIL'}")
PY
