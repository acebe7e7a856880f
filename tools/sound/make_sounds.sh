#!/usr/bin/env bash
# Makes the game's sound effects, level sounds, popup jingles and voice lines, and music:
#   data/sounds/game/*.ogg   effects, level win/lose sounds, popup jingles and voices
#   data/music/game/*.ogg    two menu and two gameplay loops
# Everything is synthesised with sox and espeak-ng; nothing is downloaded. sox runs in its
# repeatable mode (-R: fixed seeds for noise and plucks), so a re-run writes the same files.
# Output: Ogg Vorbis, mono, 22050 Hz. The music loops are checked at the end: both ends must
# be near silent and the level of the opening and closing seconds must match.
# Levels leave headroom for the mix: the loudest effects peak at -4 dBFS, the music 6 dB
# under them, and the game's master limiter catches what several sounds add up to.
#   bash tools/sound/make_sounds.sh
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/../.." && pwd)
final_fx=$root/data/sounds/game
final_music=$root/data/music/game
for tool in sox espeak-ng awk; do
  command -v $tool >/dev/null || { echo "$tool missing: run tools/install-deps.sh" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Built aside and moved in at the end, so the data folders never hold a half-made set.
out_fx=$tmp/out_fx
out_music=$tmp/out_music
mkdir -p "$out_fx" "$out_music"
RATE=22050
# Added to every effect's peak below; the music loops' own peak.
FX_TRIM=-2
MUSIC_PEAK=-10

s() { sox -R -V1 "$@"; }
# gen OUT.wav EFFECTS...: synthesise from nothing.
gen() {
  local out=$1
  shift
  s -n -r $RATE -c 1 -b 16 "$out" "$@"
}
# mix OUT.wav IN1 VOL1 IN2 VOL2 ...: sum the inputs at the given volumes.
mix() {
  local out=$1
  shift
  local args=()
  while [ $# -gt 0 ]; do
    args+=(-v "$2" "$1")
    shift 2
  done
  if [ ${#args[@]} -eq 2 ]; then
    s "${args[@]}" "$out"
  else
    s -m "${args[@]}" "$out"
  fi
}
# encode IN.wav NAME.ogg DIR PEAK_DB ["REVERB ARGS"]: add the reverb, if any, peak-normalise and
# write the Vorbis file. An effect's peak is lowered by FX_TRIM.
encode() {
  local in=$1 name=$2 dir=$3 peak=$4 fx=()
  [ "$dir" = "$out_fx" ] && peak=$(calc "$peak + $FX_TRIM")
  [ $# -ge 5 ] && verb "$5" && fx=("${VERB[@]}")
  s "$in" -r $RATE -c 1 -C 3 "$dir/$name" "${fx[@]}" gain -n "$peak"
}
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
# verb "REVERB ARGS": sets VERB to effects that add a reverb, let its tail ring out and end
# softly.
verb() {
  local args
  read -r -a args <<<"$1"
  VERB=(pad 0 0.6 reverb "${args[@]}" reverse silence 1 0.005 -50d fade t 0.03 reverse)
}

# --- Note sequences ---------------------------------------------------------------------
# voice OUT.wav INSTRUMENT STEP "EVENTS": EVENTS is "NOTE/STEPS ..." (STEPS defaults to 1),
# "-" is a rest; drums use k (kick), h (hat) and c (clap) as notes. STEP is chosen so that
# every event lasts a whole number of samples, which keeps all voices of a track in step.
instrument() {
  local kind=$1 note=$2 d=$3
  case $kind in
    pluck) echo "synth $d pluck $note fade t 0.002 $d 0.04" ;;
    pbass) echo "synth $d pluck $note fade t 0.002 $d 0.05 lowpass 900" ;;
    bell) echo "synth $d sine $note fade l 0.004 $d $(calc "$d * 0.9")" ;;
    tri) echo "synth $d triangle $note fade h 0.02 $d 0.06 lowpass 2500" ;;
    pad) echo "synth $d triangle $note fade h $(calc "$d * 0.3") $d $(calc "$d * 0.35") lowpass 1600" ;;
    bass) echo "synth $d sine $note fade q 0.006 $d 0.05" ;;
    drum)
      case $note in
        k) echo "synth 0.12 sine 150:48 fade q 0.001 0.12 0.1 pad 0 $(calc "$d - 0.12")" ;;
        h) echo "synth 0.04 whitenoise highpass 6500 fade t 0.001 0.04 0.035 pad 0 $(calc "$d - 0.04")" ;;
        c) echo "synth 0.12 pinknoise sinc 1200-5000 fade t 0.001 0.12 0.11 pad 0 $(calc "$d - 0.12")" ;;
      esac
      ;;
  esac
}
voice() {
  local out=$1 kind=$2 step=$3 events=$4
  local args=() ev note len d
  for ev in $events; do
    note=${ev%/*}
    len=1
    [ "$note" != "$ev" ] && len=${ev#*/}
    d=$(calc "$step * $len")
    if [ "$note" = "-" ]; then
      args+=(synth "$d" sine 440 vol 0 :)
    else
      # shellcheck disable=SC2207
      args+=($(instrument "$kind" "$note" "$d") :)
    fi
  done
  unset 'args[${#args[@]}-1]'
  gen "$out" "${args[@]}"
}
repeat() {
  local n=$1 text=$2 result=""
  for _ in $(seq "$n"); do result+=" $text"; done
  echo "$result"
}

# --- Effects ----------------------------------------------------------------------------
# Button: a soft pop.
gen "$tmp/a.wav" synth 0.07 sine 1250:820 fade t 0.002 0.07 0.065
gen "$tmp/b.wav" synth 0.04 triangle 2500:1640 fade t 0.002 0.04 0.035
mix "$tmp/button.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.3
encode "$tmp/button.wav" button.ogg "$out_fx" -3

# Play: a bright rising two-note chime.
gen "$tmp/a.wav" synth 0.08 pluck G5 fade t 0.002 0.08 0.03 : synth 0.08 pluck C6 fade t 0.002 0.08 0.03 \
  : synth 0.34 sine E6 fade l 0.004 0.34 0.3
gen "$tmp/b.wav" synth 0.16 sine 500:1200 fade h 0.02 0.16 0.1
mix "$tmp/play.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.25
encode "$tmp/play.wav" play.ogg "$out_fx" -2 "20 50 40"

# Back: a falling whoop.
gen "$tmp/a.wav" synth 0.18 sine 880:420 fade q 0.004 0.18 0.08
gen "$tmp/b.wav" synth 0.18 triangle 440:210 fade q 0.004 0.18 0.08
mix "$tmp/back.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.35
encode "$tmp/back.wav" back.ogg "$out_fx" -3

# Hint: a sparkling arpeggio.
gen "$tmp/a.wav" synth 0.05 pluck E6 : synth 0.05 pluck G#6 : synth 0.05 pluck B6 : synth 0.3 pluck E7 \
  fade t 0.002 0.3 0.25
gen "$tmp/b.wav" synth 0.45 sine 2637 tremolo 28 70 fade t 0.08 0.45 0.3
mix "$tmp/hint.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.15
encode "$tmp/hint.wav" hint.ogg "$out_fx" -2 "40 50 70"

# Move: a springy hop as a character sets off; step: one soft footstep.
gen "$tmp/a.wav" synth 0.12 sine 260:620 fade q 0.004 0.12 0.06
gen "$tmp/b.wav" synth 0.1 brownnoise lowpass 900 fade t 0.002 0.1 0.09
mix "$tmp/move.wav" "$tmp/a.wav" 0.8 "$tmp/b.wav" 0.5
encode "$tmp/move.wav" move.ogg "$out_fx" -4
gen "$tmp/a.wav" synth 0.07 sine 150:85 fade q 0.002 0.07 0.06
gen "$tmp/b.wav" synth 0.06 brownnoise lowpass 700 fade t 0.001 0.06 0.055
mix "$tmp/step.wav" "$tmp/a.wav" 0.9 "$tmp/b.wav" 0.6
encode "$tmp/step.wav" step.ogg "$out_fx" -6

# Collect: a two-bell ding with a shimmer.
gen "$tmp/a.wav" synth 0.08 sine C6 fade l 0.003 0.08 0.06 : synth 0.4 sine G6 fade l 0.003 0.4 0.36
gen "$tmp/b.wav" synth 0.08 sine 440 vol 0 : synth 0.4 sine E7 fade l 0.003 0.4 0.36
mix "$tmp/collect.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.3
encode "$tmp/collect.wav" collect.ogg "$out_fx" -2 "25 50 50"

# Spin: a steady ratchet whirr, even in level so it can repeat while a spin is dragged.
gen "$tmp/a.wav" synth 0.6 square 30 highpass 2500 fade t 0.015 0.6 0.04
gen "$tmp/b.wav" synth 0.6 brownnoise sinc 250-1400 tremolo 15 40 fade t 0.015 0.6 0.04
mix "$tmp/spin.wav" "$tmp/a.wav" 0.5 "$tmp/b.wav" 1
encode "$tmp/spin.wav" spin.ogg "$out_fx" -8

# Page turn: a paper swish.
gen "$tmp/a.wav" synth 0.32 pinknoise sinc 1200-6000 fade t 0.06 0.32 0.22
gen "$tmp/b.wav" synth 0.12 brownnoise lowpass 800 fade t 0.02 0.12 0.09
mix "$tmp/page.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.5
encode "$tmp/page.wav" page_turn.ogg "$out_fx" -6

# --- Level win and lose sounds (short: the popup follows a second later) ---------------
voice "$tmp/a.wav" pluck 0.07 "C5 E5 G5 C6 E6/6"
voice "$tmp/b.wav" bell 0.07 "-/4 C7/6"
mix "$tmp/w1.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.2
encode "$tmp/w1.wav" level_win_1.ogg "$out_fx" -2 "35 50 60"

voice "$tmp/a.wav" tri 0.04 "G4/3 -/1 C5/16"
voice "$tmp/b.wav" tri 0.04 "B4/3 -/1 E5/16"
voice "$tmp/c.wav" tri 0.04 "D5/3 -/1 G5/16"
voice "$tmp/d.wav" pluck 0.04 "G5/3 -/1 C6/16"
mix "$tmp/w2.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 1 "$tmp/c.wav" 1 "$tmp/d.wav" 0.8
encode "$tmp/w2.wav" level_win_2.ogg "$out_fx" -5 "30 50 60"

gen "$tmp/a.wav" synth 0.3 sine 420:1600 fade h 0.02 0.3 0.05 : synth 0.5 sine C7 fade l 0.003 0.5 0.45
gen "$tmp/b.wav" synth 0.3 sine 440 vol 0 : synth 0.5 sine G6 fade l 0.003 0.5 0.45
mix "$tmp/w3.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.4
encode "$tmp/w3.wav" level_win_3.ogg "$out_fx" -2 "30 50 50"

gen "$tmp/l1.wav" synth 0.26 sawtooth Bb3 lowpass 1100 fade h 0.02 0.26 0.06 \
  : synth 0.55 sawtooth A3:G3 lowpass 1000 tremolo 6 35 fade h 0.02 0.55 0.3
encode "$tmp/l1.wav" level_lose_1.ogg "$out_fx" -3

gen "$tmp/a.wav" synth 0.35 sine 230:80 fade q 0.002 0.35 0.25
gen "$tmp/b.wav" synth 0.08 brownnoise lowpass 600 fade t 0.001 0.08 0.07
mix "$tmp/l2.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.7
encode "$tmp/l2.wav" level_lose_2.ogg "$out_fx" -3

voice "$tmp/l3.wav" pluck 0.15 "G4 Eb4 C4/4"
encode "$tmp/l3.wav" level_lose_3.ogg "$out_fx" -3 "25 50 50"

# --- Popup jingles and voice lines --------------------------------------------------------
# dialog_win_1: a short fanfare over a C major cadence.
voice "$tmp/a.wav" pluck 0.12 "E5 G5 C6/2 B5 C6 E6/8"
voice "$tmp/b.wav" bell 0.12 "-/6 C6/8"
voice "$tmp/c.wav" bass 0.12 "C3/2 G2/2 F2/2 C3/8"
voice "$tmp/d.wav" pad 0.12 "E4/2 D4/2 C4/2 E4/8"
mix "$tmp/dw1.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.3 "$tmp/c.wav" 0.6 "$tmp/d.wav" 0.3
encode "$tmp/dw1.wav" dialog_win_1.ogg "$out_fx" -4 "35 50 70"

# say OUT.wav "TEXT" PITCH_CENTS: a cheerful synthetic voice, lightly brightened.
say() {
  espeak-ng -v en-us+f3 -s 150 -p 65 -w "$tmp/say_raw.wav" "$2"
  verb "15 50 30"
  s "$tmp/say_raw.wav" -r $RATE -c 1 -b 16 "$1" highpass 120 pitch "$3" treble +3 \
    compand 0.005,0.12 -70,-70,-36,-16,0,-5 0 -70 0.01 "${VERB[@]}" gain -n -3
}
say "$tmp/v.wav" "Well done!" 250
voice "$tmp/a.wav" bell 0.1 "C6 E6 G6 C7/6"
mix "$tmp/dw2.wav" "$tmp/v.wav" 1 "$tmp/a.wav" 0.25
encode "$tmp/dw2.wav" dialog_win_2.ogg "$out_fx" -2

say "$tmp/v.wav" "Great!" 300
voice "$tmp/a.wav" pluck 0.05 "-/6 E6 G6 B6 E7/8"
mix "$tmp/dw3.wav" "$tmp/v.wav" 1 "$tmp/a.wav" 0.3
encode "$tmp/dw3.wav" dialog_win_3.ogg "$out_fx" -2

# dialog_lose_1: a gentle falling phrase that settles, sympathetic rather than harsh.
voice "$tmp/a.wav" pluck 0.14 "E5 D5 C5 B4 A4/2 G#4/2 A4/6"
voice "$tmp/b.wav" pad 0.14 "C4/4 E4/4 A3/6"
voice "$tmp/c.wav" bass 0.14 "A2/4 E2/4 A2/6"
mix "$tmp/dl1.wav" "$tmp/a.wav" 1 "$tmp/b.wav" 0.3 "$tmp/c.wav" 0.6
encode "$tmp/dl1.wav" dialog_lose_1.ogg "$out_fx" -3 "35 50 60"

say "$tmp/v.wav" "Oops!" 250
gen "$tmp/a.wav" synth 0.25 sine 440 vol 0 : synth 0.3 sine 520:260 fade q 0.004 0.3 0.2
mix "$tmp/dl2.wav" "$tmp/v.wav" 1 "$tmp/a.wav" 0.3
encode "$tmp/dl2.wav" dialog_lose_2.ogg "$out_fx" -3

say "$tmp/v.wav" "Try again!" 220
voice "$tmp/a.wav" bell 0.12 "-/6 E5/3 C5/6"
mix "$tmp/dl3.wav" "$tmp/v.wav" 1 "$tmp/a.wav" 0.25
encode "$tmp/dl3.wav" dialog_lose_3.ogg "$out_fx" -3

# --- Music ------------------------------------------------------------------------------
# Each loop is rendered twice over and one loop's length is cut from the second pass, so the
# reverb tail of the end already sounds under the beginning and the seam is continuous. The
# cut starts 10 ms before a downbeat, where every note has faded out, and 2 ms fades at both
# ends bring the first and last samples to zero without an audible dip.
# The bass stays dry: the reverb would ring on some of its notes and make the level swell.
# track NAME SECONDS BASS_FILE BASS_VOL VOICE_FILE VOL ...: every file holds two passes.
track() {
  local name=$1 seconds=$2 bass=$3 bass_vol=$4
  shift 4
  mix "$tmp/mix.wav" "$@"
  s "$tmp/mix.wav" "$tmp/wet.wav" lowpass 5500 reverb 40 50 80
  mix "$tmp/all.wav" "$tmp/wet.wav" 1 "$bass" "$bass_vol"
  s "$tmp/all.wav" "$tmp/loop.wav" trim "$(calc "$seconds - 0.01")" "$seconds" \
    fade t 0.002 "$seconds" 0.002
  encode "$tmp/loop.wav" "$name" "$out_music" "$MUSIC_PEAK"
}
# chords3 OUT_PREFIX INSTRUMENT STEP STEPS "C4:E4:G4 ...": three voices, one chord per entry.
chords3() {
  local prefix=$1 kind=$2 step=$3 len=$4 list=$5
  local v1="" v2="" v3="" chord
  for chord in $list; do
    [ "$chord" = "-" ] && chord="-:-:-"
    IFS=: read -r n1 n2 n3 <<<"$chord"
    v1+=" $n1/$len"
    v2+=" $n2/$len"
    v3+=" $n3/$len"
  done
  voice "${prefix}1.wav" "$kind" "$step" "$v1"
  voice "${prefix}2.wav" "$kind" "$step" "$v2"
  voice "${prefix}3.wav" "$kind" "$step" "$v3"
}

# menu_1 "Breeze": F major, F Dm Bb C three times; 16th = 0.16 s, 12 bars = 30.72 s.
step=0.16
arp_F="F4/2 C5/2 F5/2 A5/2 F5/2 C5/2 A4/2 C5/2"
arp_Dm="D4/2 A4/2 D5/2 F5/2 D5/2 A4/2 F4/2 A4/2"
arp_Bb="Bb3/2 F4/2 Bb4/2 D5/2 Bb4/2 F4/2 D4/2 F4/2"
arp_C="C4/2 G4/2 C5/2 E5/2 C5/2 G4/2 E4/2 G4/2"
cycle="$arp_F $arp_Dm $arp_Bb $arp_C"
voice "$tmp/m_arp.wav" pluck $step "$(repeat 6 "$cycle")"
voice "$tmp/m_bass.wav" bass $step "$(repeat 6 "F2/16 D2/16 Bb1/16 C2/16")"
chords3 "$tmp/m_pad" pad $step 16 "$(repeat 6 "A3:C4:F4 A3:D4:F4 Bb3:D4:F4 G3:C4:E4")"
melody="C6/8 A5/8 A5/8 G5/8 F5/12 -/4 E5/8 G5/8 C6/8 A5/8 F5/8 D5/8 D5/4 F5/4 Bb5/8 G5/12 -/4"
melody+=" A5/6 G5/2 F5/8 D5/8 F5/8 F5/8 D5/8 E5/8 -/8"
voice "$tmp/m_mel.wav" bell $step "$melody $melody"
track menu_1.ogg 30.72 "$tmp/m_bass.wav" 0.3 "$tmp/m_arp.wav" 0.55 "$tmp/m_pad1.wav" 0.12 \
  "$tmp/m_pad2.wav" 0.12 "$tmp/m_pad3.wav" 0.12 "$tmp/m_mel.wav" 0.35

# menu_2 "Lullaby": a C major waltz, C Am F G four times; 16th = 0.16 s, 16 bars of 3/4 = 30.72 s.
voice "$tmp/m_bass.wav" bass $step "$(repeat 8 "C3/12 A2/12 F2/12 G2/12")"
chords3 "$tmp/m_ch" pluck $step 4 "$(repeat 8 "- E4:G4:C5 E4:G4:C5 - E4:A4:C5 E4:A4:C5 - F4:A4:C5 F4:A4:C5 - D4:G4:B4 D4:G4:B4")"
melody="E5/4 G5/4 C6/4 A5/8 G5/4 F5/4 A5/4 C6/4 B5/8 G5/4"
melody+=" G5/4 E5/4 C5/4 A5/4 C6/4 A5/4 A5/8 F5/4 D5/12"
melody+=" E5/4 G5/4 C6/4 A5/8 G5/4 F5/4 A5/4 C6/4 B5/8 G5/4"
melody+=" E5/4 G5/4 C6/4 B5/4 A5/4 E5/4 A5/4 F5/4 D5/4 G5/8 -/4"
voice "$tmp/m_mel.wav" bell $step "$melody $melody"
track menu_2.ogg 30.72 "$tmp/m_bass.wav" 0.3 "$tmp/m_ch1.wav" 0.25 "$tmp/m_ch2.wav" 0.25 \
  "$tmp/m_ch3.wav" 0.25 "$tmp/m_mel.wav" 0.4

# gameplay_1 "Bounce": C major, C Am F G four times; 16th = 0.12 s (125 bpm), 16 bars = 30.72 s.
step=0.12
bass_bar() { echo "$1/3 -/1 $1/2 $2/2 $1/3 -/1 $2/2 $1/2"; }
voice "$tmp/g_bass.wav" bass $step \
  "$(repeat 8 "$(bass_bar C3 G2) $(bass_bar A2 E2) $(bass_bar F2 C3) $(bass_bar G2 D3)")"
stab() { echo "- $1 - $1 - $1 - $1"; }
chords3 "$tmp/g_ch" pluck $step 2 \
  "$(repeat 8 "$(stab E4:G4:C5) $(stab E4:A4:C5) $(stab F4:A4:C5) $(stab D4:G4:B4)")"
voice "$tmp/g_drum.wav" drum $step "$(repeat 32 "k/2 h/2 c/2 h/2 k/2 h/2 c/2 h/2")"
phrase_a="E5/2 G5/2 A5/2 G5/2 E5/4 C5/4 A4/2 C5/2 E5/4 D5/2 C5/2 A4/4"
phrase_a+=" F5/2 A5/2 C6/4 A5/2 G5/2 F5/4 G5/4 D5/4 B4/4 -/4"
phrase_b="C6/4 B5/2 G5/2 E5/4 G5/4 A5/6 G5/2 E5/4 -/4 F5/2 E5/2 D5/2 C5/2 A4/4 C5/4"
melody="$phrase_a $phrase_b D5/4 G5/4 B4/4 -/4 $phrase_a $phrase_b D5/4 B4/4 G4/4 -/4"
voice "$tmp/g_mel.wav" tri $step "$melody $melody"
track gameplay_1.ogg 30.72 "$tmp/g_bass.wav" 0.4 "$tmp/g_ch1.wav" 0.2 "$tmp/g_ch2.wav" 0.2 \
  "$tmp/g_ch3.wav" 0.2 "$tmp/g_drum.wav" 0.35 "$tmp/g_mel.wav" 0.45

# gameplay_2 "Tiptoe": A minor, Am F C G four times; 16th = 0.12 s, 16 bars = 30.72 s.
pb_bar() { echo "$1/2 $1/2 $2/2 $1/2 $3/2 $1/2 $2/2 $1/2"; }
voice "$tmp/g_bass.wav" pbass $step \
  "$(repeat 8 "$(pb_bar A2 E3 A3) $(pb_bar F2 C3 F3) $(pb_bar C3 G3 C4) $(pb_bar G2 D3 G3)")"
chords3 "$tmp/g_pad" pad $step 16 "$(repeat 8 "A3:C4:E4 A3:C4:F4 G3:C4:E4 G3:B3:D4")"
voice "$tmp/g_drum.wav" drum $step "$(repeat 32 "k/2 h/1 h/1 h/2 h/1 h/1 c/2 h/1 h/1 h/2 h/1 h/1")"
phrase_a="A4/2 C5/2 E5/2 A5/2 G5/4 E5/4 F5/2 E5/2 C5/4 A4/4 C5/4"
phrase_a+=" E5/2 G5/2 C6/4 B5/2 G5/2 E5/4 D5/4 G5/4 B5/4 -/4"
phrase_b="E5/1 -/1 E5/1 -/1 A5/4 G5/2 E5/2 C5/4 F5/1 -/1 F5/1 -/1 A5/4 G5/2 F5/2 C5/4"
phrase_b+=" E5/2 D5/2 C5/2 D5/2 E5/4 G5/4 B4/4 D5/4 G4/4 -/4"
melody="$phrase_a $phrase_b $phrase_a $phrase_b"
voice "$tmp/g_mel.wav" bell $step "$melody $melody"
track gameplay_2.ogg 30.72 "$tmp/g_bass.wav" 0.5 "$tmp/g_pad1.wav" 0.1 "$tmp/g_pad2.wav" 0.1 \
  "$tmp/g_pad3.wav" 0.1 "$tmp/g_drum.wav" 0.3 "$tmp/g_mel.wav" 0.5

# --- Checks -----------------------------------------------------------------------------
# peak_of FILE TRIM...: the peak level (0..1) of part of a file.
peak_of() { sox "$1" -n trim "${@:2}" stats 2>&1 | awk '/^Pk lev dB/ { print ($4 == "-inf") ? 0 : 10 ^ ($4 / 20) }'; }
# The loudest of the first or last four samples, and the RMS level of the first or last 4 s.
rms_db_of() { sox "$1" -n trim "${@:2}" stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'; }
status=0
for f in "$out_music"/*.ogg; do
  head=$(peak_of "$f" 0 4s)
  tail=$(peak_of "$f" -4s)
  rms_head=$(rms_db_of "$f" 0 4)
  rms_tail=$(rms_db_of "$f" -4)
  length=$(soxi -D "$f")
  printf '%-16s %6.2f s  ends %.4f / %.4f  RMS first/last 4 s %s / %s dB\n' \
    "$(basename "$f")" "$length" "$head" "$tail" "$rms_head" "$rms_tail"
  if ! awk -v a="$head" -v b="$tail" -v x="$rms_head" -v y="$rms_tail" \
    'BEGIN { d = x - y; if (d < 0) d = -d; exit !(a < 0.02 && b < 0.02 && d < 3) }'; then
    echo "  loop check failed for $(basename "$f")" >&2
    status=1
  fi
done
total=$(du -cb "$out_fx"/*.ogg "$out_music"/*.ogg | tail -n 1 | cut -f 1)
count_fx=$(find "$out_fx" -maxdepth 1 -name '*.ogg' | wc -l)
count_music=$(find "$out_music" -maxdepth 1 -name '*.ogg' | wc -l)
echo "make_sounds: $count_fx sounds, $count_music music loops, $((total / 1024)) KiB"
[ $status -eq 0 ] || exit $status
mkdir -p "$final_fx" "$final_music"
find "$final_fx" "$final_music" -maxdepth 1 -name '*.ogg' -delete
mv "$out_fx"/*.ogg "$final_fx"/
mv "$out_music"/*.ogg "$final_music"/
