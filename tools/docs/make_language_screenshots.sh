#!/usr/bin/env bash
# Remakes docs/screenshots/languages/ from a built game (headless, simulated clock): the main
# menu with its settings group open and the win popup of level 1 in a few languages, and the
# in-level bar in German.
#
#   bash tools/docs/make_language_screenshots.sh [GAME_BINARY]   (default build/app/spinsight)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BIN="${1:-$ROOT/build/app/spinsight}"
case "$BIN" in /*) ;; *) BIN="$PWD/$BIN" ;; esac
[[ -x "$BIN" ]] || { echo "make_language_screenshots: no game binary at $BIN" >&2; exit 1; }
LEVELS_TOOL="${LEVELS_TOOL:-$(dirname "$BIN")/../tools/level_checker/spinsight-levels}"
OUT="$ROOT/docs/screenshots/languages"
LANGUAGES=(de fr es pt-BR it)
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy

# shoot NAME LANGUAGE SCRIPT_BODY — one run on a fresh data folder of a returning player.
shoot() {
  local name="$1" language="$2" body="$3" data
  data="$(mktemp -d "$WORK/data.XXXX")"
  printf '%s\nscreenshot %s\nquit\n' "$body" "$OUT/$name.png" >"$WORK/script"
  "$BIN" --headless --seed 7 --data-dir "$data" --setting "language=$language" \
    --pref FirstOpenKey=0 --pref CurrentLevelKey=1 --pref BiggestPlayLevelKey=1 \
    --script "$WORK/script" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
  command -v pngquant >/dev/null && pngquant --force --skip-if-larger --output "$OUT/$name.png" \
    "$OUT/$name.png" 2>/dev/null || true
}

win_line="$("$LEVELS_TOOL" --solution 1 | grep -v '^#')"
for language in "${LANGUAGES[@]}"; do
  shoot "menu_$language" "$language" $'wait 1.5\nclick MainMenu/SettingButton\nwait 1'
  shoot "win_$language" "$language" $'wait 0.5\nclick MainMenu/PlayButton\nwait 1.5\n'"$win_line"$'\nwait 4.5'
done
# The in-level bar, where German has its longest button.
shoot "bar_de" de $'wait 0.5\nclick MainMenu/PlayButton\nwait 2'
echo "make_language_screenshots: wrote $OUT" >&2
