#!/usr/bin/env bash
# Builds the browser build's libraries from Debian's source packages with Debian's emscripten,
# as static libraries in a prefix outside the checkout. Each package is built once per
# (package version, emscripten version); a later run with the same versions does nothing.
# Prints the prefix on its last line. Needs tools/web/install-deps.sh first.
# Link the libraries by their full paths: emscripten takes -lSDL2 for its own downloaded port.
#   SPINSIGHT_WEB_CACHE  where sources, builds and the prefix live (default ~/.cache/spinsight-web)
#   JOBS                 parallel compilers (default: what tools/build-jobs.sh says)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${SPINSIGHT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/spinsight-web}
jobs=${JOBS:-$(bash "$here/../build-jobs.sh")}

emver=$(emcc --version 2>/dev/null | head -n 1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1)
[ -n "$emver" ] || { echo "emcc not found: install Debian's emscripten (tools/web/install-deps.sh)" >&2; exit 1; }
prefix="$cache/prefix-emscripten-$emver"
mkdir -p "$cache/src" "$cache/build" "$prefix"
# Debian's emscripten ships its system libraries prebuilt in a frozen cache; a variant it
# lacks is built into a copy of that cache beside ours.
if [ "${SPINSIGHT_EM_OWN_CACHE:-0}" = 1 ]; then
  export EM_CACHE="$cache/emcache-$emver" EM_FROZEN_CACHE=0
  [ -d "$EM_CACHE" ] || cp -a "$(em-config CACHE 2>/dev/null || echo /usr/share/emscripten/cache)" "$EM_CACHE"
fi
# A newer node than Debian's finds Debian's acorn (used by emscripten's optimizer) only here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

version_of() { apt-cache showsrc "$1" | awk '/^Version:/ { print $2; exit }'; }

# Unpacks source package $1 (at the version apt offers) and prints its folder.
unpack() {
  local pkg=$1 ver dir
  ver=$(version_of "$pkg")
  [ -n "$ver" ] || { echo "no source package $pkg: run tools/web/deb-src.sh" >&2; exit 1; }
  # Without the epoch: make cannot take a colon in a path.
  dir="$cache/src/$pkg-${ver#*:}"
  if [ ! -d "$dir" ]; then
    local tmp
    tmp=$(mktemp -d "$cache/src/.get-XXXXXX")
    (cd "$tmp" && apt-get source -qq "$pkg=$ver" >/dev/null)
    mv "$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dir"
    rm -rf "$tmp"
  fi
  echo "$dir"
}

stamp_of() { echo "$prefix/.built-$1-$(version_of "$1")"; }

cmake_dep() {
  local pkg=$1; shift
  local stamp; stamp=$(stamp_of "$pkg")
  [ -e "$stamp" ] && return 0
  local src; src=$(unpack "$pkg")
  local b="$cache/build/$pkg"
  rm -rf "$b"
  echo "== $pkg ($(version_of "$pkg"))" >&2
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  { cmake --build "$b" -j "$jobs" && cmake --install "$b"; } >>"$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  touch "$stamp"
}

# A package built by hand rather than through its own CMake: build_<package> runs once per
# version, with $src its unpacked source and $b an empty build folder of its own.
hand_dep() {
  local pkg=$1 stamp
  stamp=$(stamp_of "$pkg")
  [ -e "$stamp" ] && return 0
  src=$(unpack "$pkg")
  b="$cache/build/$pkg"
  rm -rf "$b" && mkdir -p "$b" "$prefix/lib" "$prefix/include"
  echo "== $pkg ($(version_of "$pkg"))" >&2
  "build_$pkg"
  touch "$stamp"
}

cmake_dep libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_dep freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Pictures are read and screenshots written by libpng, as on the desktop; first its zlib,
# compiled file by file (zlib's CMake build wants Windows resources Debian's tree lacks, and
# renames a header of the tree it is given). Its names take zlib's own z_ prefix, as with
# `configure --zprefix`: FreeType's gzip reader carries a copy of inflate under the plain ones
# (and of the one internal name the prefix leaves alone, the table of messages).
build_zlib() {
  for unit in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DZ_PREFIX -Dz_errmsg=z_z_errmsg -c "$src/$unit.c" -o "$b/$unit.o" >>"$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  done
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "$b"/*.o
  cp "$src/zlib.h" "$prefix/include/"
  sed 's|^#ifdef Z_PREFIX\b.*|#if 1|' "$src/zconf.h" >"$prefix/include/zconf.h"
  grep -q '^#if 1$' "$prefix/include/zconf.h" || { echo "zconf.h has no Z_PREFIX switch" >&2; exit 1; }
}
hand_dep zlib
cmake_dep libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF
cmake_dep libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# Sounds are Ogg Vorbis, decoded by the bundled stb decoder.
cmake_dep libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
cmake_dep box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# Header-only; installed so that the browser build reads no header of the machine's own.
cmake_dep nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON

# SQLite: the amalgamation made from Debian's tree (needs tclsh), compiled as one file.
build_sqlite3() {
  (cd "$b" && "$src/configure" --disable-tcl >"$b.log" 2>&1 && make sqlite3.c >>"$b.log" 2>&1) ||
    { tail -n 40 "$b.log" >&2; exit 1; }
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
    -DSQLITE_DEFAULT_FOREIGN_KEYS=1 >>"$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
}
hand_dep sqlite3
# FFmpeg: only what the promotion videos need (H.264 in MP4, read from a local file, scaled
# to RGBA), in portable C: no assembly, no threads, nothing found on the machine; built for
# size (a sixth less wasm, no slower on the promotion videos).
build_ffmpeg() {
  (cd "$b" && emconfigure "$src/configure" --prefix="$prefix" --target-os=none --arch=x86_32 \
    --enable-cross-compile --cc=emcc --cxx=em++ --ar=emar --ranlib=emranlib --nm=emnm \
    --enable-static --disable-shared --disable-autodetect --disable-everything \
    --disable-asm --disable-x86asm --disable-inline-asm --disable-pthreads --disable-w32threads \
    --disable-os2threads --disable-network --disable-programs --disable-doc --disable-debug \
    --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc \
    --enable-avcodec --enable-avformat --enable-swscale \
    --enable-decoder=h264 --enable-parser=h264 --enable-demuxer=mov --enable-protocol=file \
    --enable-small \
    >"$b.log" 2>&1 && make -j "$jobs" >>"$b.log" 2>&1 && make install >>"$b.log" 2>&1) ||
    { tail -n 40 "$b.log" >&2; exit 1; }
}
hand_dep ffmpeg
echo "$prefix"
