#!/usr/bin/env bash
# What two small hostile replays (tools/hostile_replays.py) cost the page in memory, against
# an ordinary start: the 2^24-frame race as the best in the records (its ghost traced at
# start), and F2 with the 32 KB one-pattern replay as last.k1r. A benchmark: it prints
# figures and fails only when the page cannot be driven.
# usage: hostile_memory_bench.sh [path/to/kelto1-sim]   (after scripts/build_web.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
sim=${1:-$root/build/kelto1-sim}
work=$(mktemp -d)
. "$root/tests/web/serve_site.sh"
serve_site "$root/build-web/site"
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
"$sim" --frames 300 --record "$work/race.k1r" >/dev/null
python3 "$root/tools/hostile_replays.py" one-pattern "$work/one_pattern.k1r"
python3 "$root/tools/hostile_replays.py" long-ghost "$work/race.k1r" "$work/long_ghost.k1r"
wait_site
cd "$root/tests/web"
node hostile_memory_bench.js "http://127.0.0.1:$port/" "$work/one_pattern.k1r" "$work/long_ghost.k1r"
