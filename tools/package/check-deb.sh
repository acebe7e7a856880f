#!/usr/bin/env bash
# Builds the .deb, checks it as Debian would (lintian, desktop-file-validate, installed size)
# and starts the game from a scratch root it was unpacked into.
# usage: tools/package/check-deb.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/../.."
preset=${1:-default}
build=build
[ "$preset" = "debug" ] && build=build-debug
max_installed_kib=$((15 * 1024))

cmake --build --preset "$preset" -j "$(bash tools/build-jobs.sh)" --target package >/dev/null
deb=$(ls -t "$build"/spinsight_*.deb | head -n 1)
echo "package: $deb"

fail=0
desktop-file-validate packaging/spinsight.desktop || fail=1

# lintian's errors fail the check; its warnings are printed for the record.
if ! lintian --tag-display-limit 0 "$deb" > "$build/lintian.txt" 2>&1; then :; fi
cat "$build/lintian.txt"
if grep -q '^E:' "$build/lintian.txt"; then
  echo "lintian reports errors" >&2
  fail=1
fi

size=$(dpkg-deb -f "$deb" Installed-Size)
echo "installed size: ${size} KiB (limit ${max_installed_kib} KiB)"
[ "$size" -le "$max_installed_kib" ] || { echo "installed size over the limit" >&2; fail=1; }

# FFmpeg and libcurl are opened on first use: the package names them, the program does not.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "recommends: $recommends"
for lib in libavutil libavcodec libavformat libswscale libcurl4; do
  grep -q "$lib" <<<"$recommends" || { echo "the package does not recommend $lib" >&2; fail=1; }
done

# So is the SDL mixer, which the package must still install: without it there is no sound.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
grep -q "libsdl2-mixer-2.0-0" <<<"$depends" || { echo "the package does not depend on libsdl2-mixer-2.0-0" >&2; fail=1; }
# Pictures are read by libpng itself; the SDL image library and its codecs stay out.
grep -q "libpng16-16" <<<"$depends" || { echo "the package does not depend on libpng16-16" >&2; fail=1; }
if grep -q "libsdl2-image" <<<"$depends"; then echo "the package depends on libsdl2-image" >&2; fail=1; fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
printf 'wait 1\ndump\nquit\n' > "$root/script.txt"
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/usr/games/spinsight" --headless \
  --data-dir "$root/home" --script "$root/script.txt")
if ! grep -q '"screen"' <<<"$out"; then
  echo "the unpacked game did not start: $out" >&2
  fail=1
fi
"$root/usr/games/spinsight" --version
if readelf -d "$root/usr/games/spinsight" | grep -E 'NEEDED.*(libav|libsw|libcurl|libSDL2_mixer)'; then
  echo "the program links a library it should open on first use" >&2
  fail=1
fi
[ "$fail" -eq 0 ] && echo "package check: ok"
exit "$fail"
