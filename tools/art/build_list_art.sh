#!/usr/bin/env bash
# Renders the level list's art: tools/art/src/list/NAME.svg -> data/sprites/list/NAME.png, at
# the size each SVG declares (its size in units of the 720 x 1280 reference canvas). The
# badge's parts (badge_*.png) are drawn by the skeleton data/anim/level_badge.json.
# Needs rsvg-convert (Debian package librsvg2-bin). The PNGs are committed; run this after
# editing a source:
#   bash tools/art/build_list_art.sh
set -euo pipefail
shopt -s nullglob
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
src=$root/tools/art/src/list
out=$root/data/sprites/list
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing: apt-get install librsvg2-bin" >&2; exit 1; }
mkdir -p "$out"
count=0
for svg in "$src"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert --format=png --output="$out/$name.png" "$svg"
  count=$((count + 1))
done
echo "rendered $count sprites into ${out#"$root"/}"
