#!/usr/bin/env bash
# Remakes the pictures of docs/screenshots/ from a built game; it builds nothing.
#
#   bash tools/docs/make_screenshots.sh [GAME_BINARY]     (default build/app/spinsight)
#
#   headless/  the main screens on the simulated clock
#   window/    the same screens read back from a real window under Xvfb
#   levels/    the start of a few levels across the range, in the window
#   shapes/    one level resized mid-level to a phone, a tablet and a desktop window
#
# Winning lines come from spinsight-levels --solution (next to the game's build folder, or
# $LEVELS_TOOL); without it a single winning turn is searched for. A losing turn is always
# searched for, so the pictures follow the levels as they change.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BIN="${1:-$ROOT/build/app/spinsight}"
case "$BIN" in /*) ;; *) BIN="$PWD/$BIN" ;; esac
if [[ ! -x "$BIN" ]]; then
  echo "make_screenshots: no game binary at $BIN (build it first: ninja -C build spinsight)" >&2
  exit 1
fi
LEVELS_TOOL="${LEVELS_TOOL:-$(dirname "$BIN")/../tools/level_checker/spinsight-levels}"
OUT="$ROOT/docs/screenshots"
LEVEL_PICKS=(1 8 15 22 30)
SCREEN="-screen 0 800x1400x24"

for tool in python3 xvfb-run; do
  command -v "$tool" >/dev/null || { echo "make_screenshots: $tool is missing" >&2; exit 1; }
done
HAS_PNGQUANT=0
command -v pngquant >/dev/null && HAS_PNGQUANT=1

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy
export XDG_CACHE_HOME="$WORK/cache"
# The window pictures show the GL path: Xvfb's only GL draws on the CPU, which the game would
# otherwise leave for its own software renderer (the pixels of headless/).
export SPINSIGHT_RENDERER=hardware

log() { echo "make_screenshots: $*" >&2; }

# run MODE SCRIPT PREF... — one run of the game with a fresh data folder; the dump lines go to
# $WORK/last.out. MODE is headless or window.
run() {
  local mode="$1" script="$2"; shift 2
  local data args
  data="$(mktemp -d "$WORK/data.XXXX")"
  # A fixed seed keeps the headless pictures the same from run to run.
  args=(--seed 7)
  for p in "$@"; do args+=(--pref "$p"); done
  if [[ "$mode" == headless ]]; then
    "$BIN" --headless --data-dir "$data" "${args[@]}" --script "$script" \
      >"$WORK/last.out" 2>"$WORK/last.err"
  else
    timeout 120 xvfb-run -a -s "$SCREEN" "$BIN" --data-dir "$data" "${args[@]}" \
      --script "$script" >"$WORK/last.out" 2>"$WORK/last.err"
  fi
}

# last_dump EXPR — a Python expression on the last dump `d`, printed.
last_dump() {
  python3 - "$WORK/last.out" "$1" <<'PY'
import json, sys
lines = [l for l in open(sys.argv[1]) if l.startswith("{")]
d = json.loads(lines[-1]) if lines else {}
v = eval(sys.argv[2], {"d": d})
print(json.dumps(v) if isinstance(v, (dict, list)) else v)
PY
}

level_exists() { [[ -f "$ROOT/data/levels/Level_$1.json" ]]; }

TOTAL_LEVEL="$(sed -n 's/.*TotalLevel = \([0-9]*\);.*/\1/p' "$ROOT/game/section_settings.h")"
TOTAL_LEVEL="${TOTAL_LEVEL:-30}"

# Level N from the menu: the prefs make Play load it. The last level starts on the level list
# instead, so it comes from the first-launch jump into the current level.
level_prefs() {
  if [[ "$1" == "$TOTAL_LEVEL" ]]; then echo "CurrentLevelKey=$1 BiggestPlayLevelKey=$1"
  else echo "FirstOpenKey=0 CurrentLevelKey=$1 BiggestPlayLevelKey=$1"; fi
}
open_level() {
  if [[ "$1" == "$TOTAL_LEVEL" ]]; then printf 'wait 2\n'
  else printf 'wait 0.5\nclick MainMenu/PlayButton\nwait 1.5\n'; fi
}

# The spins of level N, one a line.
spins_of() {
  printf '%s\ndump\nquit\n' "$(open_level "$1")" >"$WORK/probe.txt"
  # shellcheck disable=SC2046
  run headless "$WORK/probe.txt" $(level_prefs "$1") || return 0
  last_dump '"\n".join(s["name"] for s in d.get("spins", []))'
}

# try_turn N SPIN DEGREES FIELD — does one turn of level N end in d[FIELD] (won or lost)?
try_turn() {
  printf '%s\nturn %s %s\nwait 3\ndump\nquit\n' "$(open_level "$1")" "$2" "$3" >"$WORK/probe.txt"
  # shellcheck disable=SC2046
  run headless "$WORK/probe.txt" $(level_prefs "$1") || return 1
  [[ "$(last_dump "d.get('$4')")" == True ]]
}

# single_turn N FIELD — the first single turn of level N that ends in FIELD, as a script line.
single_turn() {
  local spin deg
  for spin in $(spins_of "$1"); do
    for deg in -90 90 180; do
      if try_turn "$1" "$spin" "$deg" "$2"; then
        printf 'turn %s %s\nwait 1.5\n' "$spin" "$deg"
        return 0
      fi
    done
  done
  return 1
}

# solution N — a winning line of level N as script lines, or nothing.
solution() {
  level_exists "$1" || return 1
  if [[ -x "$LEVELS_TOOL" ]]; then
    local line
    if line="$("$LEVELS_TOOL" --solution "$1" 2>/dev/null)" && [[ -n "$line" ]]; then
      printf '%s\n' "$line" | grep -v '^#'
      return 0
    fi
  fi
  single_turn "$1" won
}

# A losing turn: the first level past the two tutorial ones where one turn loses.
losing_line() {
  local f n
  for f in "$ROOT"/data/levels/Level_*.json; do
    n="${f##*/Level_}"; n="${n%.json}"
    echo "$n"
  done | sort -n | awk '$1 > 2' >"$WORK/levels.txt"
  echo 1 >>"$WORK/levels.txt"
  echo 2 >>"$WORK/levels.txt"
  while read -r n; do
    if line="$(single_turn "$n" lost)"; then
      echo "$n"
      printf '%s\n' "$line"
      return 0
    fi
  done <"$WORK/levels.txt"
  return 1
}

# --- the shots: name, the screen a dump must show, prefs, script body

declare -a SHOT_NAMES=() SHOT_SCREENS=() SHOT_PREFS=() SHOT_BODIES=()
add_shot() {
  SHOT_NAMES+=("$1"); SHOT_SCREENS+=("$2"); SHOT_PREFS+=("$3"); SHOT_BODIES+=("$4")
}

# Best stars on the levels before the eighth, for the menu's total and the list's cells.
STAR_PREFS="StarKey_1=3 StarKey_2=3 StarKey_3=2 StarKey_4=3 StarKey_5=1 StarKey_6=2 StarKey_7=3"
add_shot 01_main_menu menu "FirstOpenKey=0 $STAR_PREFS" $'wait 2\n'
add_shot 02_settings_open menu "FirstOpenKey=0" \
  $'wait 1.5\nclick MainMenu/SettingButton\nwait 1\n'
# Level 1 shows its hint by itself just after it loads.
add_shot 03_level_hint play "$(level_prefs 1)" "$(open_level 1)"$'\nwait 1\n'

if win_line="$(solution 1)"; then
  # The popup opens about two seconds after the win; its buttons pop in over 1.2 s more.
  add_shot 04_win_popup win "$(level_prefs 1)" "$(open_level 1)"$'\n'"${win_line}"$'\nwait 4.5\n'
else
  log "level 1 has no winning line here: no win popup"
fi

if lose="$(losing_line)"; then
  lose_level="$(head -1 <<<"$lose")"
  lose_line="$(tail -n +2 <<<"$lose")"
  add_shot 05_lose_popup lose "$(level_prefs "$lose_level")" \
    "$(open_level "$lose_level")"$'\n'"${lose_line}"$'\nwait 5\n'
else
  log "no level loses in one turn: no lose popup"
fi

add_shot 06_level_list list "FirstOpenKey=0 CurrentLevelKey=8 BiggestPlayLevelKey=8 $STAR_PREFS" \
  $'wait 1.5\nclick MainMenu/LevelSelectButton\nwait 1.5\n'

# The rate prompt follows the win popup of level 5 by 0.75 s.
if rate_line="$(solution 5)"; then
  add_shot 07_rate_prompt rate "$(level_prefs 5)" "$(open_level 5)"$'\n'"${rate_line}"$'\nwait 4.5\n'
else
  log "level 5 cannot be won yet (missing or no winning line): no rate prompt"
fi

# Level 3 pays for its hint: the bar closes up around the hint's place once it is used.
add_shot 08_bar_after_hint play "$(level_prefs 3)" \
  "$(open_level 3)"$'\nclick GamePlay/HintButton\nwait 6.5\n'
# A rewarded video closed before its end: the notice says what it would have paid for.
add_shot 09_closed_early_notice play "$(level_prefs 3)" \
  $'set ads.reward 0\n'"$(open_level 3)"$'\nclick GamePlay/HintButton\nwait 5.4\n'
# The end of the level list, with no promoted game to show below the last row.
add_shot 10_level_list_end list "FirstOpenKey=0 CurrentLevelKey=8 BiggestPlayLevelKey=8 $STAR_PREFS" \
  $'wait 1.5\nclick MainMenu/LevelSelectButton\nwait 1.5\ndrag 360 1000 360 200 0.3\ndrag 360 1000 360 200 0.3\ndrag 360 1000 360 200 0.3\nwait 2\n'
# The keyboard's focus ring on a level's second spin, and on a cell of the level list.
add_shot 11_focus_spin play "$(level_prefs 3)" "$(open_level 3)"$'\nkey Tab\nkey Tab\nwait 0.2\n'
add_shot 12_focus_list list "FirstOpenKey=0 CurrentLevelKey=8 BiggestPlayLevelKey=8" \
  $'wait 1.5\nkey Shift+Tab\nkey Return\nwait 1.5\nkey Down\nkey Down\nkey Right\nwait 0.2\n'

# The closing screen: levels 29 and 30 won in a row, then the next button.
if line29="$(solution 29)" && line30="$(solution 30)"; then
  add_shot 11_ending ending "$(level_prefs 29) StarKey_1=3 StarKey_2=2" \
    "$(open_level 29)"$'\n'"${line29}"$'\nwait 5.5\nclick WinPopup/NextButton\nwait 1.5\n'"${line30}"$'\nwait 5.5\nclick WinPopup/NextButton\nwait 1.3\n'
else
  log "levels 29 and 30 have no winning lines here: no ending"
fi

FAILED=0

# shoot MODE DIR NAME SCREEN PREFS BODY
shoot() {
  local mode="$1" dir="$2" name="$3" screen="$4" prefs="$5" body="$6"
  local png="$dir/$name.png" script="$WORK/$mode-$name.txt" seen
  printf '%sdump\nscreenshot %s\nquit\n' "$body" "$png" >"$script"
  # shellcheck disable=SC2086
  if ! run "$mode" "$script" $prefs || [[ ! -s "$png" ]]; then
    log "$mode/$name: the run failed"; sed 's/^/    /' "$WORK/last.err" | tail -5 >&2
    FAILED=1; return 0
  fi
  seen="$(last_dump 'd.get("screen")')"
  if [[ "$seen" != "$screen" ]]; then
    log "$mode/$name: expected the $screen screen, the dump says $seen"
    FAILED=1
  fi
  if [[ $HAS_PNGQUANT == 1 ]]; then
    pngquant --force --ext .png --quality 70-95 -- "$png" 2>/dev/null || true
  fi
  echo "  ${png#"$ROOT"/}"
}

for mode in headless window; do
  rm -rf "${OUT:?}/$mode"; mkdir -p "$OUT/$mode"
  for i in "${!SHOT_NAMES[@]}"; do
    shoot "$mode" "$OUT/$mode" "${SHOT_NAMES[$i]}" "${SHOT_SCREENS[$i]}" "${SHOT_PREFS[$i]}" \
      "${SHOT_BODIES[$i]}"
  done
done

rm -rf "${OUT:?}/levels"; mkdir -p "$OUT/levels"
for n in "${LEVEL_PICKS[@]}"; do
  if ! level_exists "$n"; then log "level $n does not exist yet: skipped"; continue; fi
  shoot window "$OUT/levels" "$(printf 'level_%02d' "$n")" play "$(level_prefs "$n")" \
    "$(open_level "$n")"$'\n'
done

rm -rf "${OUT:?}/shapes"; mkdir -p "$OUT/shapes"
for shape in "phone 900 1950" "tablet 1536 2048" "desktop 1920 1080"; do
  read -r name width height <<<"$shape"
  shoot headless "$OUT/shapes" "level_08_$name" play "$(level_prefs 8)" \
    "$(open_level 8)"$'\n'"resize $width $height"$'\nwait 0.5\n'
done

exit $FAILED
