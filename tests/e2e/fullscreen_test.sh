#!/usr/bin/env bash
# Full screen on a 1920 x 1080 screen under a window manager: F11 fills the screen, and a
# player who never chose a scaling gets the sharp fit there, the picture over 1100 pixels
# wide (whole factors alone leave it at 630). F10 goes to whole factors, and that choice
# is remembered in the preferences file with full screen: the next start opens in full
# screen with whole factors, and F10 there brings the sharp fit back, remembered too.
# With KELTO1_SHOTS=folder the two full-screen pictures are kept there.
# Usage: fullscreen_test.sh path/to/kelto1   (exits 77 when Xvfb, xdotool or the window
# manager is missing)
set -euo pipefail
game=$1
screen_w=1920 screen_h=1080

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
prefs="$XDG_CONFIG_HOME/kelto1/kelto1.ini"

start_window_manager
start_game
await_width "the window shown" -ge 600 >/dev/null
xdotool key --window "$window" F11
sharp=$(await_width "full screen fills the screen with the sharp fit by default" -ge 1100)
[ -n "${KELTO1_SHOTS:-}" ] && cp "$shot" "$KELTO1_SHOTS/fullscreen_sharp.png"
grep -qx "full_screen = yes" "$prefs" || fail "full screen was not remembered: $(cat "$prefs")"
grep -qx 'scaling = auto' "$prefs" || fail "F11 alone chose a scaling: $(cat "$prefs")"
xdotool key --window "$window" F10
whole=$(await_width "F10 goes to whole factors, the picture at 630" -le 700)
# The picture grows the same both ways: 1080 / 576 = 1.875 times its size at whole factors.
[ $((${sharp##* } * 100)) -ge $((${whole##* } * 180)) ] || fail "the sharp fit ($sharp) is not 1.8 times as tall as the whole one ($whole)"
[ -n "${KELTO1_SHOTS:-}" ] && cp "$shot" "$KELTO1_SHOTS/fullscreen_whole.png"
grep -qx 'scaling = whole' "$prefs" || fail "whole factors were not remembered"
xdotool key --window "$window" Escape
wait_for_end "Escape"

# The next start comes back the way it was left: the player's whole factors hold.
start_game
again=$(await_width "the next start in full screen with whole factors" -le 700)
xdotool key --window "$window" F10
await_width "F10 brings the sharp fit back" -ge 1100 >/dev/null
xdotool key --window "$window" Escape
wait_for_end "Escape after the second start"
grep -qx 'scaling = sharp' "$prefs" || fail "the sharp fit was not remembered"
echo "fullscreen: sharp fit by default $sharp, whole factors $whole, next start $again: all checks passed"
