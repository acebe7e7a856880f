#!/usr/bin/env bash
# Installs what the browser build needs on Debian 12: Debian's emscripten, the tools to fetch
# source packages, and the source entries themselves (tools/web/deb-src.sh); and Chromium, for
# the browser tests (tools/web/test.sh).
set -euo pipefail
cd "$(dirname "$0")"
packages=(emscripten dpkg-dev tcl node-acorn chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "$(id -u)" -ne 0 ]; then
  [ ${#missing[@]} -eq 0 ] || { echo "Run: sudo apt-get install -y ${missing[*]} && sudo bash tools/web/deb-src.sh" >&2; exit 1; }
  exit 0
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
bash deb-src.sh
