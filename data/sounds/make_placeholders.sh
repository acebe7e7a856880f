#!/usr/bin/env bash
# Placeholder effects, jingles and music until the final sounds arrive; regenerate with
#   bash data/sounds/make_placeholders.sh
set -euo pipefail
cd "$(dirname "$0")"
fx() { sox -n -r 22050 -c 1 -C 0 "$@"; }

fx button.ogg synth 0.07 sine 880 fade 0 0.07 0.05 vol 0.6
fx play.ogg synth 0.25 sine 523:1046 fade 0 0.25 0.1 vol 0.6
fx back.ogg synth 0.2 sine 660:330 fade 0 0.2 0.08 vol 0.6
fx hint.ogg synth 0.12 pluck E6 : synth 0.12 pluck G6 : synth 0.3 pluck C7 vol 0.7
fx move.ogg synth 0.3 pinknoise sinc 400-2500 fade 0.05 0.3 0.15 vol 0.5
fx collect.ogg synth 0.08 pluck C6 : synth 0.3 pluck G6 vol 0.7
fx spin.ogg synth 0.6 brownnoise tremolo 24 90 sinc 200-1800 fade 0.02 0.6 0.1 vol 0.6
fx page_turn.ogg synth 0.25 pinknoise sinc 1500 fade 0.02 0.25 0.15 vol 0.5
fx win_1.ogg synth 0.15 pluck C5 : synth 0.15 pluck E5 : synth 0.15 pluck G5 : synth 0.5 pluck C6
fx win_2.ogg synth 0.12 pluck G4 : synth 0.12 pluck C5 : synth 0.12 pluck E5 : synth 0.6 pluck G5
fx lose_1.ogg synth 0.25 pluck G4 : synth 0.25 pluck F4 : synth 0.6 pluck D4
fx lose_2.ogg synth 0.3 pluck E4 : synth 0.7 pluck C4

# Music: a few seconds of arpeggio each, meant to loop.
arp() {
  local out=$1; shift
  local parts=()
  for note in "$@"; do parts+=(synth 0.25 pluck "$note" vol 0.35 :); done
  unset 'parts[${#parts[@]}-1]'
  sox -n -r 22050 -c 1 -C 0 "../music/$out" "${parts[@]}"
}
arp menu_1.ogg C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4
arp gameplay_1.ogg D4 F4 A4 F4 C4 E4 G4 E4 A3 C4 E4 C4 G3 B3 D4 B3
arp gameplay_2.ogg E4 G4 B4 G4 D4 F4 A4 F4 C4 E4 G4 E4 B3 D4 F4 D4
