#!/usr/bin/env bash
# The settings screen in the real window under Xvfb, and the lines the window says things
# with: the title's hints; F1 opens the settings over the view; Left turns the music down
# (kept in kelto1.ini at once); a key another action has is not taken; A is bound for
# steering left; Escape gives the title back and quits. At the next start both are kept
# and A steers. M and G in the race show their signs over the view for a moment, and the
# title screen of a game with its sound off says so.
# Usage: settings_test.sh path/to/kelto1   (exits 77 when Xvfb or xdotool is missing)
set -euo pipefail
game=$1
screen_w=1280 screen_h=1024

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
prefs="$XDG_CONFIG_HOME/kelto1/kelto1.ini"
# The panel's grey frame, the title's dim line and where the signs go.
panel=(120 24 508 528 808080)
hints=(120 240 497 16 909090)
sign=(120 304 497 16 FFFFC0)
await_prefs() {  # line what
  for _ in $(seq 100); do grep -qx "$1" "$prefs" 2>/dev/null && return 0; sleep 0.1; done
  fail "$2 (kelto1.ini: $(tr '\n' ' ' <"$prefs" 2>/dev/null))"
}

start_game
await "title banner" 248 192 241 16 FFFFC0
await "the hints under the title" "${hints[@]}"
xdotool key F1
await "the settings over the view after F1" "${panel[@]}"
xdotool key Left Left
await_prefs 'music_volume = 80' "Left twice on the music's line did not keep 80 %"
# Down to the first key's line, past the eight choices.
for _ in $(seq 8); do xdotool key Down; done
xdotool key Return
xdotool key ctrl
# A refused key changes nothing, so nothing is written: A, bound next, shows it was not
# taken meanwhile (the brake keeps its keys and steering left has A alone).
xdotool key Return
xdotool key a
await_prefs 'steer_left = A' "A was not bound for steering left"
# kelto1.ini holds the choices that differ from the defaults: the brake, untouched, has no
# line, or the line it always had.
! grep -q '^brake' "$prefs" || grep -qx 'brake = LeftCtrl RightCtrl' "$prefs" || fail "the brake lost its keys"
grep -q 'LeftCtrl' <(grep '^steer_left' "$prefs") && fail "Ctrl, the brake's key, was taken for steering"
xdotool key Escape
await "the settings gone after Escape" "${panel[@]}" none
kill -0 "$game_pid" || fail "Escape in the settings ended the game"
xdotool key Escape
wait_for_end "Escape on the title"

# ---- The next start: the volume and the key kept, and A steers.
start_game
await "title banner at the next start" 248 192 241 16 FFFFC0
grep -qx 'music_volume = 80' "$prefs" || fail "the music volume was not kept"
xdotool key ctrl
await "the GET READY banner gone" 248 192 241 16 FFFFC0 none
xdotool keydown alt
sleep 1.5
snap; x0=$(car_x)
xdotool keydown a; sleep 0.6; xdotool keyup a
snap; x1=$(car_x)
[ "$x0" -ge 0 ] && [ "$x1" -ge 0 ] || fail "the car was not found in the view ($x0 $x1)"
[ "$x1" -lt "$x0" ] || fail "A, bound in the settings, did not steer left: $x0 -> $x1"

# ---- Signs: M and G say what they did over the view, for a moment.
xdotool key m
await "SOUND OFF over the view after M" "${sign[@]}"
await "the sign gone after its moment" "${sign[@]}" none
xdotool key g
await "GHOST HIDDEN over the view after G" "${sign[@]}"
grep -q 'kelto1: ghost hidden' "$work/game.log" || fail "G did not hide the ghost"
xdotool keyup alt
xdotool key Escape
wait_for_end "Escape in the race"

# ---- A game started with its sound off says so on the title screen, the hints being seen.
grep -qx 'title_hints = no' "$prefs" || fail "the hints were not put away after a race"
start_game
await "title banner, muted" 248 192 241 16 FFFFC0
await "the title's line saying the sound is off" "${hints[@]}"
xdotool key m
await "the line gone once the sound is on" "${hints[@]}" none
xdotool key Escape
wait_for_end "Escape on the muted title"
echo "settings: F1, the music at 80 %, A bound and steering ($x0 -> $x1), a used key refused, signs for M and G, the muted title said: all checks passed"
