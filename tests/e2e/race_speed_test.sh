#!/usr/bin/env bash
# A new player's full screen on a 1920 x 1080 screen under a window manager: the picture
# fills the screen by default (at least 1100 pixels wide), and a race driven there keeps
# the game's pace. The race's frames are counted from its replay (last.k1r, read by
# kelto1-sim) and set against the wall clock from Ctrl to Escape: at least 55 a second.
# The pace is judged only when the machine's load stays below 3 (other work can slow any
# race); above that the figure is printed and the picture's width is still checked.
# With KELTO1_SHOTS=folder a picture of the full screen in the race is kept there.
# Usage: race_speed_test.sh path/to/kelto1 path/to/kelto1-sim [seconds of driving (20)]
#        (exits 77 when Xvfb, xdotool or the window manager is missing)
set -euo pipefail
game=$1
sim=$2
drive=${3:-20}
screen_w=1920 screen_h=1080

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
mkdir -p "$XDG_CONFIG_HOME/kelto1"
# Full screen asked for as F11 would; no scaling chosen; the motorbike.
printf '[game]\nvehicle = MotorBike\n[display]\nfull_screen = yes\n' >"$XDG_CONFIG_HOME/kelto1/kelto1.ini"
load() { cut -d' ' -f1 /proc/loadavg; }

start_window_manager
start_game
size=$(await_width "full screen fills the screen with the sharp fit by default" -ge 1100)
load_before=$(load)
xdotool key --window "$window" ctrl
started=$(now_ms)
xdotool keydown --window "$window" alt
# Flat out, a little weaving, for the seconds asked.
shot_taken=''
until [ $(($(now_ms) - started)) -ge $((drive * 1000)) ]; do
  if [ -n "${KELTO1_SHOTS:-}" ] && [ -z "$shot_taken" ] && [ $(($(now_ms) - started)) -ge 8000 ]; then
    snap
    cp "$shot" "$KELTO1_SHOTS/fullscreen_race.png"
    shot_taken=yes
  fi
  xdotool keydown --window "$window" Left; sleep 0.3; xdotool keyup --window "$window" Left
  xdotool keydown --window "$window" Right; sleep 0.3; xdotool keyup --window "$window" Right
  sleep 0.4
done
xdotool keyup --window "$window" alt
xdotool key --window "$window" Escape
ended=$(now_ms)
wait_for_end "Escape in the race"
load_after=$(load)
[ -s "$program/last.k1r" ] || fail "no last.k1r after the race"
frames=$("$sim" --replay "$program/last.k1r" | sed -n 's/^frames=//p')
[ -n "$frames" ] && [ "$frames" -gt 0 ] || fail "kelto1-sim could not count the replay's frames"
# The race's frames run once the GET READY banner has gone: the game tells when, from Ctrl.
gone=$(sed -n 's/.*GET READY banner on screen [0-9]* ms after Ctrl, gone \([0-9]*\) ms after Ctrl.*/\1/p' "$work/game.log")
[ -n "$gone" ] || fail "KELTO1_TIMINGS told no GET READY time for the race started with Ctrl"
[ "$gone" -lt $((ended - started)) ] || fail "the banner went $gone ms after Ctrl, after the race was left"
ms=$((ended - started - gone))
fps=$(awk -v f="$frames" -v ms="$ms" 'BEGIN { printf "%.1f", f * 1000 / ms }')
echo "race_speed: picture $size, $frames frames in $ms ms after GET READY: $fps a second (load $load_before, then $load_after)"
if awk -v a="$load_before" -v b="$load_after" 'BEGIN { exit !(a < 3 && b < 3) }'; then
  awk -v f="$fps" 'BEGIN { exit !(f >= 55) }' || fail "the race ran at $fps frames a second in full screen, under 55"
  echo "race_speed: all checks passed"
else
  echo "race_speed: the machine was busy (load 3 or more): the pace was not judged"
fi
