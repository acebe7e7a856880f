#!/usr/bin/env bash
# Renders the level art and particle sprites from the SVG sources in tools/art/src/:
#   src/game/*.svg      -> data/sprites/game/*.png
#   src/fx/*.svg        -> data/sprites/fx/*.png
#   src/templates/spin.svg -> data/sprites/game/spin_<size>_<colour>[_held].png
# A source whose viewBox does not start at 0 0 has its pivot at the SVG origin (a joint, a
# fingertip); the script writes that pivot into the sprite's "<name>.png.json" sidecar.
# Everything else keeps the loader's defaults (centre pivot, 100 pixels per unit).
# PNGs are then reduced to a palette by pngquant (flat art loses nothing visible; the loader
# converts every image to RGBA). Needs rsvg-convert and pngquant (Debian: librsvg2-bin,
# pngquant). Re-running gives the same files.
#   bash tools/art/build_game_art.sh
set -euo pipefail
shopt -s nullglob
export LC_ALL=C

root=$(cd "$(dirname "$0")/../.." && pwd)
src=$root/tools/art/src
final_game=$root/data/sprites/game
final_fx=$root/data/sprites/fx

for tool in rsvg-convert pngquant; do
  command -v $tool >/dev/null || { echo "$tool missing: run tools/install-deps.sh" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Built aside and moved in at the end, so the data folders never hold a half-made set.
out_game=$tmp/out_game
out_fx=$tmp/out_fx
mkdir -p "$out_game" "$out_fx"

# The viewBox of an SVG as "minx miny width height".
view_box() {
  sed -n 's/.*viewBox="\([^"]*\)".*/\1/p' "$1" | head -n 1 | tr ',' ' '
}

# render SOURCE.svg OUT.png [WIDTH HEIGHT]
render() {
  local svg=$1 png=$2
  shift 2
  local size=()
  if [ $# -eq 2 ]; then size=(-w "$1" -h "$2"); fi
  # The base directory lets a pose pull in the part files it is built from.
  (cd "$(dirname "$svg")" && rsvg-convert "${size[@]}" -o "$png" "$(basename "$svg")")
  # Exit 99: the palette would look worse than the quality floor, so the full-colour file stays.
  pngquant --speed 1 --quality 75-100 --strip --force --output "$png" "$png" || [ $? -eq 99 ]
  local vb
  vb=$(view_box "$svg")
  read -r minx miny width height <<<"$vb"
  if [ "$minx" != "0" ] || [ "$miny" != "0" ]; then
    awk -v x="$minx" -v y="$miny" -v w="$width" -v h="$height" 'BEGIN {
      printf "{\"pivot\": [%.4f, %.4f]}\n", -x / w, (y + h) / h }' >"$png.json"
  fi
}

count=0
for dir in game fx; do
  out=$out_game
  [ "$dir" = fx ] && out=$out_fx
  for svg in "$src/$dir"/*.svg; do
    name=$(basename "$svg" .svg)
    render "$svg" "$out/$name.png"
    count=$((count + 1))
  done
done

# Spins: colour name, face, rim, rim shadow, light.
spin_colours=(
  "blue   #8DB6F6 #4F7FD9 #2F5BAF #D2E3FC"
  "mint   #8EDDC6 #35AE8F #1F7F68 #D3F5EA"
  "purple #C4A6F4 #8A5FD4 #5F3AA6 #E7DBFC"
  "pink   #F8AACB #DD6A9C #A84373 #FDDDEB"
)
# Spins: size name and pixels (at 100 pixels per unit: 2.56, 3.2 and 4 units across).
spin_sizes=("s 256" "m 320" "l 400")
for entry in "${spin_colours[@]}"; do
  read -r colour face rim rim_dark light <<<"$entry"
  for held in 0 1; do
    suffix=""
    lift=0
    if [ $held -eq 1 ]; then suffix="_held"; lift=0.18; fi
    sed -e "s/@FACE@/$face/g" -e "s/@RIM@/$rim/g" -e "s/@RIM_DARK@/$rim_dark/g" \
        -e "s/@LIGHT@/$light/g" -e "s/@HALO_OPACITY@/$held/g" -e "s/@FACE_LIFT@/$lift/g" \
        "$src/templates/spin.svg" >"$tmp/spin.svg"
    for size in "${spin_sizes[@]}"; do
      read -r size_name px <<<"$size"
      render "$tmp/spin.svg" "$out_game/spin_${size_name}_${colour}${suffix}.png" "$px" "$px"
      count=$((count + 1))
    done
  done
done

mkdir -p "$final_game" "$final_fx"
# Only generated files live there, so a renamed source leaves nothing stale behind.
find "$final_game" "$final_fx" -maxdepth 1 \( -name '*.png' -o -name '*.png.json' \) -delete
mv "$out_game"/* "$final_game"/
mv "$out_fx"/* "$final_fx"/
echo "build_game_art: $count sprites written to data/sprites/game and data/sprites/fx"
