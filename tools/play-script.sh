#!/usr/bin/env bash
# Prints an automation script that plays levels 1..N in turn from a first launch: each level
# by the checker's winning line, then the win popup's next button (and the rate prompt's close
# button after levels 5 and 15). DUMPS=1 adds a dump after each win and after each next level
# loads, for comparing runs. Needs a built tree (build/, or CHECKER=path/to/spinsight-levels).
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:?usage: play-script.sh LEVELS}
checker=${CHECKER:-build/tools/level_checker/spinsight-levels}
dump() { [ -n "${DUMPS:-}" ] && echo "dump" || true; }
# No interstitial in the way of the popups' buttons.
echo "set ads.fill 0"
for level in $(seq 1 "$levels"); do
  # The screen fade in, then the winning line, then the win popup's buttons.
  echo "wait 2"
  dump
  "$checker" --solution "$level" | grep -v '^#'
  echo "wait 4"
  dump
  if [ "$level" = 5 ] || [ "$level" = 15 ]; then
    # The rate prompt, closable after a moment, fades out before the popup takes presses.
    echo "wait 4"
    echo "click RatePopup/CloseButton"
    echo "wait 1.5"
  fi
  echo "click WinPopup/NextButton"
done
