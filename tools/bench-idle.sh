#!/usr/bin/env bash
# CPU of a static screen (the menu) in a real window (under Xvfb when there is no display),
# beside a 60 fps loop drawing one full-screen texture with SDL's software renderer, for
# SECONDS (10) after the window is up. CPU is user + system time from /proc/<pid>/stat, as
# a share of one core. Goals: the menu <= 3 % of a core; level 1 in play on the software path
# <= 25 %. Needs a built tree (build/);
# BASELINE=path/to/spinsight measures an earlier build beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SECONDS_IDLE:-10}
game=${GAME:-build/app/spinsight}
baseline=${BASELINE:-}
reference=build/bench/idle_loop

if [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_IDLE_IN_XVFB:-}" ]; then
  exec env BENCH_IDLE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$@"
fi

mkdir -p build/bench
if [ ! -x "$reference" ] || [ bench/reference/idle_loop.cpp -nt "$reference" ]; then
  # shellcheck disable=SC2046
  c++ -O2 -o "$reference" bench/reference/idle_loop.cpp $(pkg-config --cflags --libs sdl2)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Percent of a core spent by the program started with the arguments, over `seconds` once it
# has had two seconds to open its window and settle.
share() {
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$@" >/dev/null 2>&1 </dev/null &
  local pid=$!
  sleep 2
  local before after
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

ref=$(share "$reference" $((seconds + 5)))
# The main menu, as a returning player sees it (the first start goes straight into level 1).
menu_args=(--pref FirstOpenKey=0)
menu=$(share "$game" --data-dir "$scratch/data" "${menu_args[@]}")
printf 'static menu in a window, %s s: %s %% of a core (goal <= 3 %%), %s\n' "$seconds" "$menu" \
  "$(awk -v m="$menu" 'BEGIN { print (m <= 3) ? "ok" : "FAIL" }')"
printf '  reference, 60 fps full-screen texture on SDL software: %s %% of a core\n' "$ref"
# A level in play on the software path: a first start opens level 1 with its hint's hand
# moving, so every frame is new and drawn.
play=$(SPINSIGHT_RENDERER=software share "$game" --data-dir "$scratch/play")
printf 'level 1 in play (its hint moving) in a window on the software path, %s s: %s %% of a core (goal <= 25 %%), %s\n' \
  "$seconds" "$play" "$(awk -v m="$play" 'BEGIN { print (m <= 25) ? "ok" : "FAIL" }')"
if [ -n "$baseline" ]; then
  printf '  baseline build: %s %% of a core\n' "$(share "$baseline" --data-dir "$scratch/base" "${menu_args[@]}")"
fi
