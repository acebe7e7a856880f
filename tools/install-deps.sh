#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Spinsight.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-quicksand fonts-dejavu-core
  librsvg2-bin pngquant sox libsox-fmt-all espeak-ng ffmpeg
  xvfb xdotool x11-utils time python3
  lintian desktop-file-utils
  # the sanitizer build and its fuzz targets (the asan preset): clang and its runtimes
  clang libclang-rt-14-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
