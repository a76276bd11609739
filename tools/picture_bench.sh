#!/usr/bin/env bash
# The picture's cost on screens without a graphics card: a race at the game's own pace
# under Xvfb (and a window manager, for full screen) at 1920 x 1080 and 3840 x 2160, in the
# window, in full screen with whole factors and in full screen with the sharp fit. For each
# it prints the frames a second, the game's share of a core, the picture's own milliseconds
# a frame (scaling, sending it to the screen, drawing it) and the X server's share of a
# core. Prints figures; never fails on time. Run it on a quiet machine.
# Usage: tools/picture_bench.sh [build folder (build)] [frames (600)] [sizes ("1920x1080 3840x2160")]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=${2:-600}
sizes=${3:-1920x1080 3840x2160}
bench="$build/kelto1-pacing-bench"
[ -x "$bench" ] || { echo "picture_bench: no $bench; build kelto1-pacing-bench first" >&2; exit 1; }
for tool in Xvfb openbox xprop flock; do
  command -v "$tool" >/dev/null || { echo "picture_bench: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid='' wm_pid=''
stop_servers() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && stop_x_server "$xvfb_pid"
  wait 2>/dev/null || true
  xvfb_pid='' wm_pid=''
}
trap 'stop_servers; rm -rf "$work"' EXIT
. "$root/tests/e2e/x_server.sh"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

# Processor ticks (user and system) a process has used so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

echo "picture_bench: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $frames frames a run"
for size in $sizes; do
  w=${size%x*} h=${size#*x}
  start_x_server "$w" "$h" "$work" || { echo "picture_bench: Xvfb did not start" >&2; exit 1; }
  xvfb_pid=$x_server_pid
  echo '<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard><mouse></mouse></openbox_config>' \
    >"$work/openbox.xml"
  openbox --config-file "$work/openbox.xml" >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 600); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  for mode in "window:no:whole" "full screen, whole factors:yes:whole" "full screen, sharp fit:yes:sharp"; do
    name=${mode%%:*} rest=${mode#*:}
    mkdir -p "$XDG_CONFIG_HOME/kelto1"
    printf '[display]\nfull_screen = %s\nscaling = %s\n' "${rest%%:*}" "${rest#*:}" >"$XDG_CONFIG_HOME/kelto1/kelto1.ini"
    x0=$(ticks "$xvfb_pid")
    t0=$(date +%s%N)
    line=$("$bench" --picture --frames "$frames" 2>"$work/bench.log") || { cat "$work/bench.log" >&2; exit 1; }
    t1=$(date +%s%N)
    x1=$(ticks "$xvfb_pid")
    xshare=$(awk -v t="$((x1 - x0))" -v hz="$hz" -v ns="$((t1 - t0))" 'BEGIN { printf "%.0f", 100 * t / hz / (ns / 1e9) }')
    printf '%-9s %-27s %s  X server %s%%\n' "$size" "$name" "$line" "$xshare"
  done
  stop_servers
done
