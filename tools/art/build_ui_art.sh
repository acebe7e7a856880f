#!/usr/bin/env bash
# Renders the interface art: data/sprites/ui/src/NAME.svg -> data/sprites/ui/NAME.png, at the
# size the SVG declares (the size it is shown at on the 720 x 1280 reference canvas).
# Needs rsvg-convert (Debian package librsvg2-bin). The PNGs are committed; run this after
# editing a source.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
src="$root/data/sprites/ui/src"
out="$root/data/sprites/ui"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing: apt-get install librsvg2-bin" >&2; exit 1; }
count=0
for svg in "$src"/*.svg; do
  name="$(basename "$svg" .svg)"
  rsvg-convert --format=png --output="$out/$name.png" "$svg"
  count=$((count + 1))
done
echo "rendered $count sprites into ${out#"$root"/}"
