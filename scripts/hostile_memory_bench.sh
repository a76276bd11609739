#!/usr/bin/env bash
# Peak memory of small replay files that claim a great deal (tools/hostile_replays.py):
# one input pattern of 8.4 million key answers (32 KB), and a race claiming 2^24 frames
# (under 1 KB), against an ordinary start. Prints the peak resident memory of each run.
#   scripts/hostile_memory_bench.sh KELTO1_SIM [KELTO1_DESKTOP]
# With the desktop game (and Xvfb, xdotool), also: the game started with the long race as
# the best in records/, and F2 on the title with the 32 KB file as last.k1r.
# The page's figures for the same files: tests/web/hostile_memory_bench.sh.
set -euo pipefail
sim=$(realpath "$1")
desktop=${2:+$(realpath "$2")}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
xvfb_pid=''
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
peak() {  # label command...: the command's peak resident memory, in MB
  local label=$1
  shift
  /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>&1 || true
  printf '%-44s %6d MB\n' "$label" $(($(tail -1 "$work/time") / 1024))
}
"$sim" --frames 300 --record "$work/race.k1r" >/dev/null
python3 "$here/tools/hostile_replays.py" one-pattern "$work/one_pattern.k1r"
python3 "$here/tools/hostile_replays.py" long-ghost "$work/race.k1r" "$work/long_ghost.k1r"
echo "files: one_pattern.k1r $(stat -c %s one_pattern.k1r) bytes, long_ghost.k1r $(stat -c %s long_ghost.k1r) bytes"
peak "kelto1-sim, an ordinary race of 300 frames" "$sim" --frames 300
peak "kelto1-sim --replay one_pattern.k1r" "$sim" --replay one_pattern.k1r
peak "kelto1-sim --ghost long_ghost.k1r (300 frames)" "$sim" --frames 300 --ghost long_ghost.k1r

[ -n "$desktop" ] || exit 0
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "no $tool: the desktop is left out"; exit 0; }; done
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
desktop_peak() {  # label setup keys...: the game started in a fresh folder, keys sent once its window shows
  local label=$1 setup=$2
  shift 2
  rm -rf "$work/program" && mkdir -p "$work/program/records" && cp "$desktop" "$work/program/kelto1"
  $setup
  /usr/bin/time -f "%M" -o "$work/time" "$work/program/kelto1" >"$work/game.log" 2>&1 &
  local pid=$!
  local window=''
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^KELTO1$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$label: the window did not show"; kill "$pid"; return; }
  # A click on the road view gives the window the keyboard.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 400)) $((Y + 300)) click 1
  for key in "$@"; do xdotool key "$key"; sleep 1; done
  sleep 3  # the ghost's tracing, or the replay's refusal, has begun by now
  xdotool key Escape 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  printf '%-44s %6d MB  (%s lines about a replay)\n' "$label" $(($(tail -1 "$work/time") / 1024)) \
    "$(grep -c 'k1r' "$work/game.log" || true)"
}
plain() { :; }
best_is_long() {
  cp "$work/long_ghost.k1r" "$work/program/records/long.k1r"
  printf 'kelto1 records 1\n2026-12-11 06:30:00\tRacingCar\t1\t9\tX\t300\t16777216\tlong.k1r\n' >"$work/program/records.txt"
}
last_is_one_pattern() { cp "$work/one_pattern.k1r" "$work/program/last.k1r"; }
desktop_peak "kelto1, an ordinary start" plain
desktop_peak "kelto1, long_ghost.k1r the best in records/" best_is_long
desktop_peak "kelto1, F2 with one_pattern.k1r as last.k1r" last_is_one_pattern F2
