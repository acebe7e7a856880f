#!/usr/bin/env bash
# Start → first frame → exit, in a real window (under Xvfb when there is no display) and
# headless, beside a minimal SDL program doing the same; wall time (median of interleaved
# runs) and peak memory (largest resident set, /usr/bin/time). Prints each goal beside what
# was measured and a verdict. Needs a built tree (build/); RUNS=N sets the number of runs,
# BASELINE=path/to/spinsight measures an earlier build of the game in the same runs.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-7}
game=${GAME:-build/app/spinsight}
baseline=${BASELINE:-}
reference=build/bench/minimal_sdl
# Godot 3's empty 2D project is not installed here; its start is the issue's figure.
godot_ms=${GODOT_START_MS:-119}
# The minimal SDL program's headless start on the machine the issue measured Godot on.
issue_minimal_ms=13

if [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_START_IN_XVFB:-}" ]; then
  exec env BENCH_START_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$@"
fi

mkdir -p build/bench
if [ ! -x "$reference" ] || [ bench/reference/minimal_sdl.cpp -nt "$reference" ]; then
  # shellcheck disable=SC2046
  c++ -O2 -o "$reference" bench/reference/minimal_sdl.cpp $(pkg-config --cflags --libs sdl2)
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One frame (the first level loaded and, in a window, drawn and presented), as the minimal
# program presents one; "quit" alone would end before any frame.
printf 'frames 1\nquit\n' >"$scratch/quit.script"

# One run: appends "wall-ms peak-KiB cpu-ms" to the file named first. The CPU time (user and
# system, 10 ms steps) is what to compare on a loaded machine, where wall time is mostly waiting.
measure() {
  local out=$1
  shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$scratch/rss" "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s%N)
  tail -n1 "$scratch/rss" |
    awk -v ms=$(( (end - start) / 1000000 )) '{ printf "%d %d %.0f\n", ms, $1, ($2 + $3) * 1000 }' >>"$out"
}

window=(env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy)
# The same window with SDL told to pick its software renderer: how much of the start is GL's.
software=("${window[@]}" SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
headless=(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
game_args=(--data-dir "$scratch/data" --script "$scratch/quit.script")
for _ in $(seq "$runs"); do
  measure "$scratch/game-window" "${window[@]}" "$game" "${game_args[@]}"
  measure "$scratch/ref-window" "${window[@]}" "$reference"
  measure "$scratch/game-software" "${software[@]}" "$game" "${game_args[@]}"
  measure "$scratch/game-headless" "${headless[@]}" "$game" --headless "${game_args[@]}"
  measure "$scratch/ref-headless" "${headless[@]}" "$reference"
  if [ -n "$baseline" ]; then
    measure "$scratch/base-window" "${window[@]}" "$baseline" "${game_args[@]}"
    measure "$scratch/base-software" "${software[@]}" "$baseline" "${game_args[@]}"
    measure "$scratch/base-headless" "${headless[@]}" "$baseline" --headless "${game_args[@]}"
  fi
done

median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
ms() { median "$scratch/$1" 1; }
cpu() { median "$scratch/$1" 3; }
mib() { awk -v k="$(median "$scratch/$1" 2)" 'BEGIN { printf "%.1f", k / 1024 }'; }
verdict() { awk "BEGIN { exit !($1) }" && echo pass || echo FAIL; }

scaled() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", a * b }'; }
row() { printf '  %-22s %8s %8s %9s   %-34s %s\n' "$@"; }
data() { row "$1" "$(ms "$2")" "$(cpu "$2")" "$(mib "$2")" "${3:-}" "${4:-}"; }

rw=$(ms ref-window) rh=$(ms ref-headless)
gw=$(ms game-window) gh=$(ms game-headless) gwm=$(mib game-window)
echo "start -> first frame -> exit, median of $runs interleaved runs"
row "" "wall ms" "cpu ms" "peak MiB" "goal" "verdict"
data "minimal SDL, window" ref-window
data "spinsight, window" game-window "wall <= 2.5 x minimal = $(scaled "$rw" 2.5) ms" \
  "$(verdict "$gw <= 2.5 * $rw")"
row "" "" "" "" "peak <= 60 MiB" "$(verdict "$gwm <= 60")"
data "  SDL software renderer" game-software
data "minimal SDL, headless" ref-headless
data "spinsight, headless" game-headless "wall <= 3 x minimal = $(scaled "$rh" 3) ms" \
  "$(verdict "$gh <= 3 * $rh")"
row "" "" "" "" "wall <= 0.35 x Godot = $(scaled "$godot_ms" 0.35) ms" \
  "$(verdict "$gh <= 0.35 * $godot_ms")"
echo "  (Godot's empty project: ${godot_ms} ms, the issue's figure; it is not installed here. Scaled by"
echo "   this machine's minimal headless start against the issue's ${issue_minimal_ms} ms, 0.35 x Godot would be" \
  "$(awk -v g="$godot_ms" -v m="$rh" -v i="$issue_minimal_ms" 'BEGIN { printf "%.0f", 0.35 * g * m / i }') ms)"
# FFmpeg, libcurl and the SDL mixer are opened on first use: they must not be among the
# libraries loaded at start.
libs=$(ldd "$game" | wc -l)
late=$(ldd "$game" | grep -cE 'libav|libswscale|libcurl|libSDL2_mixer' || true)
row "libraries at start" "$libs" "" "" "none of FFmpeg, libcurl, mixer" "$(verdict "$late == 0")"
if [ -n "$baseline" ]; then
  data "baseline, window" base-window
  data "  SDL software renderer" base-software
  data "baseline, headless" base-headless
  row "  libraries at start" "$(ldd "$baseline" | wc -l)"
fi
