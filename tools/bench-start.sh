#!/usr/bin/env bash
# Start → first frame → exit, in a real window (under Xvfb when there is no display) and
# headless, beside a minimal SDL program doing the same; wall time (median of interleaved
# runs) and peak memory (largest resident set, /usr/bin/time). Prints each goal beside what
# was measured and a verdict. Needs a built tree (build/); RUNS=N sets the number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-7}
game=${GAME:-build/app/spinsight}
reference=build/bench/minimal_sdl
# Godot 3's empty 2D project is not installed here; its start is the issue's figure.
godot_ms=${GODOT_START_MS:-119}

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
echo quit >"$scratch/quit.script"

# One run: appends "milliseconds kibibytes" to the file named first.
measure() {
  local out=$1
  shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$scratch/rss" "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(tail -n1 "$scratch/rss")" >>"$out"
}

window=(env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy)
headless=(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
game_args=(--data-dir "$scratch/data" --script "$scratch/quit.script")
for _ in $(seq "$runs"); do
  measure "$scratch/game-window" "${window[@]}" "$game" "${game_args[@]}"
  measure "$scratch/ref-window" "${window[@]}" "$reference"
  measure "$scratch/game-headless" "${headless[@]}" "$game" --headless "${game_args[@]}"
  measure "$scratch/ref-headless" "${headless[@]}" "$reference"
done

median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
ms() { median "$scratch/$1" 1; }
mib() { awk -v k="$(median "$scratch/$1" 2)" 'BEGIN { printf "%.1f", k / 1024 }'; }
verdict() { awk "BEGIN { exit !($1) }" && echo pass || echo FAIL; }

gw=$(ms game-window) rw=$(ms ref-window) gh=$(ms game-headless) rh=$(ms ref-headless)
gwm=$(mib game-window) rwm=$(mib ref-window) ghm=$(mib game-headless) rhm=$(mib ref-headless)
echo "start -> first frame -> exit, median of $runs interleaved runs"
printf '  %-22s %8s %10s   %-34s %s\n' "" "ms" "peak MiB" "goal" "verdict"
printf '  %-22s %8s %10s\n' "minimal SDL, window" "$rw" "$rwm"
printf '  %-22s %8s %10s   %-34s %s\n' "spinsight, window" "$gw" "$gwm" \
  "<= 2.5 x minimal = $(awk -v r="$rw" 'BEGIN { printf "%.0f", 2.5 * r }') ms" \
  "$(verdict "$gw <= 2.5 * $rw")"
printf '  %-22s %8s %10s   %-34s %s\n' "" "" "" "peak <= 60 MiB" "$(verdict "$gwm <= 60")"
printf '  %-22s %8s %10s\n' "minimal SDL, headless" "$rh" "$rhm"
printf '  %-22s %8s %10s   %-34s %s\n' "spinsight, headless" "$gh" "$ghm" \
  "<= 3 x minimal = $(awk -v r="$rh" 'BEGIN { printf "%.0f", 3 * r }') ms" \
  "$(verdict "$gh <= 3 * $rh")"
printf '  %-22s %8s %10s   %-34s %s\n' "" "" "" \
  "<= 0.35 x Godot ($godot_ms ms) = $(awk -v g="$godot_ms" 'BEGIN { printf "%.0f", 0.35 * g }') ms" \
  "$(verdict "$gh <= 0.35 * $godot_ms")"
