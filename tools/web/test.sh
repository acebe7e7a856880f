#!/usr/bin/env bash
# The browser tests (tests/web/): builds the page (tools/web/build.sh) and the platform's check
# page (tools/web/build-platform-check.sh), then runs them in headless Chromium, some against
# the desktop game's headless runs, which need the native tree (build/, as tools/run-tests.sh
# leaves it). Extra arguments go to unittest (e.g. -k screenshot).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web/install-deps.sh
[ -x build/app/spinsight ] || { echo "no native build in build/: run tools/run-tests.sh first" >&2; exit 1; }
bash tools/web/build.sh
bash tools/web/build-platform-check.sh
python3 -m unittest discover -s tests/web -p "test_*.py" -v "$@"
