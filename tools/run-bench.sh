#!/usr/bin/env bash
# Builds and runs every benchmark of bench/ (Google Benchmark), one core, in a release build,
# then the idle menu's CPU, the level checker, the start to the first frame and the browser build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(bash tools/build-jobs.sh)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for b in build/bench/bench_*; do
  [[ -x "$b" && ! -d "$b" && "$b" != *.json ]] || continue
  echo "== $(basename "$b")"
  taskset -c 0 "$b" --benchmark_out="$b.json" --benchmark_out_format=json "$@"
done
# Goals measured above, each with its verdict.
echo "== goals"
python3 - build/bench/bench_level30_bench.json <<'EOF'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
goals = [("headless frame, level 30", "BM_Level30HeadlessFrame", 8.0),
         ("software render, level 30, 720x1280", "BM_Level30SoftwareRender", 5.0)]
for label, name, goal in goals:
    run = runs.get(name)
    if run is None or "error_message" in run:
        print(f"{label}: goal <= {goal:g}, not measured, FAIL")
        continue
    unit, measured = run["time_unit"], run["real_time"]
    verdict = "ok" if measured <= goal else "FAIL"
    print(f"{label}: goal <= {goal:g} {unit}, measured {measured:.2f} {unit}, {verdict}")
EOF
# A static menu in a real window, beside a 60 fps loop drawing one full-screen texture.
bash tools/bench-idle.sh
# The level checker on every level, on two cores where there are two: one worker per core of
# its affinity mask (goal: all thirty within 5 s).
echo "== spinsight-levels"
pin=()
cores=$(nproc)
if [ "$cores" -ge 2 ] && command -v taskset >/dev/null; then pin=(taskset -c 0,1); cores=2; fi
start=$(date +%s.%N)
"${pin[@]}" build/tools/level_checker/spinsight-levels >/dev/null
awk -v start="$start" -v end="$(date +%s.%N)" -v cores="$cores" 'BEGIN {
  t = end - start
  printf "all levels checked on %d cores in %.1f s (goal <= 5 s on 2 cores), %s\n", cores, t, t <= 5 ? "pass" : "FAIL" }'
# Start to the first frame and out again, in a window and headless, beside a minimal SDL
# program.
echo "== start"
bash tools/bench-start.sh
# All thirty levels played in a window on the software path: frame-time percentiles, with the
# level loads apart.
echo "== frames"
bash tools/bench-frames.sh
# The browser build beside the desktop game: bytes served, start, frames per second.
echo "== web"
bash tools/web/bench.sh
