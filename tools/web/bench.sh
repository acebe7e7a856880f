#!/usr/bin/env bash
# The browser build's figures (tools/web/bench.py: bytes served gzipped, navigation to the first
# frame, frames per second on the menu and during a walk) beside the desktop game's: its start
# (tools/bench-start.sh) and its frames per second on the same menu and walk in a window on the
# software path, unpaced (--frame-times). Not a test. Builds what is missing first:
# build-web/ (tools/web/build.sh) and build/ (the default preset). RUNS=N visits (default 3).
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${RUNS:-3}
game=build/app/spinsight
[ -f build-web/web/index.html ] || bash tools/web/build.sh
if [ ! -x "$game" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(bash tools/build-jobs.sh)"
fi

echo "-- browser (headless Chromium, WebGL on SwiftShader, 540x960)"
python3 tools/web/bench.py --runs "$runs" --native "$game"

echo "-- desktop"
RUNS=$runs bash tools/bench-start.sh | grep -E "^start|wall ms|spinsight, (window|headless)"
if [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_WEB_IN_XVFB:-}" ]; then
  xvfb=(xvfb-run -a -s "-screen 0 1280x1400x24")
else
  xvfb=()
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'wait 3\nquit\n' >"$scratch/menu.script"
printf 'wait 2\nturn Spin1 -90\nwait 1.4\nquit\n' >"$scratch/walk.script"
for what in menu walk; do
  pref=()
  [ "$what" = menu ] && pref=(--pref FirstOpenKey=0)  # not a first launch: the menu opens
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy SPINSIGHT_RENDERER=software "${xvfb[@]}" \
    "$game" --size 540x960 "${pref[@]}" --data-dir "$scratch/data-$what" \
    --frame-times "$scratch/$what.txt" --script "$scratch/$what.script" >/dev/null 2>&1
done
python3 - "$scratch/menu.txt" "$scratch/walk.txt" <<'PY'
import sys
def fps(path, last_ms=None):
    # Frames that drew something: one that looked the same draws nothing and costs next to nothing.
    rows = [line.split() for line in open(path)]
    frames = [float(ms) for _, ms, loaded, _, pixels in rows if loaded == "0" and pixels != "0"]
    frames = frames or [float(ms) for _, ms, loaded, *_ in rows if loaded == "0"]
    if last_ms:
        kept, spent = [], 0.0
        for ms in reversed(frames):
            if spent >= last_ms:
                break
            kept.append(ms)
            spent += ms
        frames = kept
    return len(frames) * 1000 / sum(frames)
print("frames per second in a window, software path, 540x960, unpaced")
print(f"  menu                         {fps(sys.argv[1]):.0f}")
print(f"  level 1, the hero's walk     {fps(sys.argv[2], 1400):.0f}")
PY
