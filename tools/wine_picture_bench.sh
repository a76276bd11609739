#!/usr/bin/env bash
# The Windows edition's picture cost under Wine on Xvfb: a race driven for some seconds at
# 1920 x 1080 and 3840 x 2160, in the window, in full screen with whole factors and with the
# sharp fit, each told by the game itself with KELTO1_TIMINGS (race views a second, its
# share of a core, the picture's milliseconds a frame), and the race's own frames a second:
# the frames of its replay (read by the native kelto1-sim) over the wall clock from Ctrl to
# Escape. Prints figures; never fails on time.
# Usage: tools/wine_picture_bench.sh [kelto1.exe (build-windows/kelto1.exe)] [seconds (15)] [sizes]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build-windows/kelto1.exe}")
sim=$root/build/kelto1-sim
drive=${2:-15}
sizes=${3:-1920x1080 3840x2160}
for tool in Xvfb xdotool wine flock; do
  command -v "$tool" >/dev/null || { echo "wine_picture_bench: $tool is not installed" >&2; exit 1; }
done
[ -f "$exe" ] || { echo "wine_picture_bench: no $exe; run ./windows.sh first" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$root/build-windows/wine-prefix} WINEDEBUG=-all
"$root/tests/windows/wine_prefix.sh"

work=$(mktemp -d)
xvfb_pid='' game_pid=''
stop() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && stop_x_server "$xvfb_pid"
  wait 2>/dev/null || true
  game_pid='' xvfb_pid=''
}
trap 'stop; rm -rf "$work"' EXIT
. "$root/tests/e2e/x_server.sh"
program="$work/program"
mkdir -p "$program"
cp "$exe" "$program/kelto1.exe"
cp "$root"/data/*.wav "$root/data/bgm.mid" "$program/"
appdata=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Roaming' ! -path '*/Public/*' | head -n 1)
[ -n "$appdata" ] || { echo "wine_picture_bench: no AppData in $WINEPREFIX" >&2; exit 1; }

echo "wine_picture_bench: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $drive s of racing a run"
for size in $sizes; do
  start_x_server "${size%x*}" "${size#*x}" "$work" || { echo "wine_picture_bench: Xvfb did not start" >&2; exit 1; }
  xvfb_pid=$x_server_pid
  for mode in "window:no:whole" "full screen, whole factors:yes:whole" "full screen, sharp fit:yes:sharp"; do
    name=${mode%%:*} rest=${mode#*:}
    mkdir -p "$appdata/Kelto1"
    printf '[display]\r\nfull_screen = %s\r\nscaling = %s\r\n' "${rest%%:*}" "${rest#*:}" >"$appdata/Kelto1/kelto1.ini"
    (cd "$program" && KELTO1_TIMINGS=1 exec wine kelto1.exe >"$work/game.log" 2>&1) &
    game_pid=$!
    window=''
    for _ in $(seq 600); do
      window=$(xdotool search --onlyvisible --name '^KELTO1$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { echo "wine_picture_bench: no window" >&2; cat "$work/game.log" >&2; exit 1; }
    sleep 2  # full screen and the title's first frames
    # The keyboard to the game: Wine without a window manager takes it from a click.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT - 20)) click 1
    xdotool windowfocus "$window" 2>/dev/null || true
    rm -f "$appdata/Kelto1/last.k1r"
    xdotool key ctrl
    started=$(date +%s%N)
    xdotool keydown alt
    sleep "$drive"
    xdotool keyup alt key Escape
    ended=$(date +%s%N)
    for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$game_pid" 2>/dev/null || true
    game_pid=''
    race=''
    if [ -x "$sim" ] && [ -s "$appdata/Kelto1/last.k1r" ]; then
      frames=$("$sim" --replay "$appdata/Kelto1/last.k1r" | sed -n 's/^frames=//p')
      race=$(awk -v f="${frames:-0}" -v ns="$((ended - started))" 'BEGIN { printf "race %.1f frames a second (%d frames from Ctrl to Escape)", f / (ns / 1e9), f }')
    fi
    printf '%-9s %-27s %s; %s\n' "$size" "$name" "$race" "$(grep -o 'timings: [0-9]* race views.*' "$work/game.log" || echo 'no timings line')"
  done
  stop
done
