#!/usr/bin/env bash
# The board at scale, measured: PostgreSQL, two `serve` processes and nginx on loopback.
# Prints table reads a second with p50/p99 (wrk, through nginx), submissions a second with
# p50/p99 (a bounded submitter), verifications a second with one, two and three `verify`
# processes, and the processes' peak memory. Figures, not a test: it fails only when the
# board does not work. Every load is bounded in time and stops by itself.
# Usage: load_bench.sh BOARD SIM FORGE PLANTED [RACES]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/scale_lib.sh"
trap 'scale_cleanup; cleanup' EXIT
chmod 755 "$work"
races=${5:-40}
command -v wrk >/dev/null || { echo "load_bench: wrk is not installed"; exit 77; }

start_postgres
p1=$(free_port) p2=$(free_port)
open_rates=(--submit-rate 1000000/100000 --request-rate 1000000/1000000 --player-rate 1000/1000
            --queue-limit 1000000 --http-threads 16)
start_serve s1 "$p1" "${open_rates[@]}"
start_serve s2 "$p2" "${open_rates[@]}"
mkdir -p "$work/site" && echo '<!doctype html><title>board</title>' >"$work/site/index.html"
start_nginx "$work/site" "$p1" "$p2"
sql() { psql -X -A -t -q "$database" -c "$1"; }

# ---- Table reads over a board of 10,000 entries (laid straight into the store).
sql "INSERT INTO players(key_hash, name, name_key, created_ms)
       SELECT 'h' || g, 'p' || g, 'p' || g, 0 FROM generate_series(1, 1000) g;
     INSERT INTO submissions(id, sha256, player_id, replay, received_ms, state)
       SELECT lpad(to_hex(g), 16, '0'), lpad(to_hex(g), 64, '0'), 1 + g % 1000, '\\x4b315250', 0, 'accepted'
       FROM generate_series(1, 10000) g;
     INSERT INTO entries(submission_id, player_id, vehicle, rank, places, place, distance, frames, delay_ms, rules,
                         game_version, realtime, offline, day, week, entered_ms)
       SELECT lpad(to_hex(g), 16, '0'), 1 + g % 1000, (ARRAY['RacingCar','MotorBike','FamilyCar'])[1 + g % 3],
              1 + g % 30, g % 38, 'X', g % 5000, 3000 + g % 4000, 0, 1, 'bench', false, true,
              to_char(now(), 'YYYY-MM-DD'), 'W', 0
       FROM generate_series(1, 10000) g;
     ANALYZE;"
echo "== table reads through nginx (10,000 entries, 20 a page, 10 s, 2 threads, 32 connections)"
for path in "/api/v1/tables/all?per_page=20" "/api/v1/tables/all?vehicle=MotorBike&page=7"; do
  wrk -t2 -c32 -d10s --timeout 5s --latency "$front$path" >"$work/wrk.txt" 2>&1 || true
  rps=$(sed -n 's/^Requests\/sec: *//p' "$work/wrk.txt")
  p50=$(awk '$1 == "50%" {print $2}' "$work/wrk.txt")
  p99=$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")
  non2xx=$(sed -n 's/^ *Non-2xx or 3xx responses: *//p' "$work/wrk.txt")
  echo "reads $path: ${rps:-?} requests a second, p50 ${p50:-?}, p99 ${p99:-?}, non-2xx ${non2xx:-0}"
done
echo "answers by status through nginx: $(awk '{print $9}' "$work/nginx/access.log" | sort | uniq -c | tr '\n' ' ')"

# ---- Submissions: distinct races, sent by 8 clients through nginx, none verified yet.
mkdir -p "$work/races"
for i in $(seq 1 "$races"); do
  "$forge" record --car MotorBike --demo "$demos/motorbike_wreck.demo" --random-state $((i * 104729)) \
    "$work/races/r-$i.k1r" >/dev/null
done
for name in ann bob; do
  curl -sf --cacert "$front_ca" -X POST -H 'Content-Type: application/json' -d "{\"name\":\"$name\"}" \
    "$front/api/v1/players" | python3 -c 'import json,sys; print(json.load(sys.stdin)["key"])'
done >"$work/keys"
echo "== submissions through nginx ($races distinct races, each sent 10 times, 8 clients)"
python3 "$here/stream_submit.py" "$front" "$front_ca" "$work/keys" 10 8 "$work/answered" "$work"/races/*.k1r |
  sed -n 's/^stream: //p'

# ---- Verifications a second: the same queue verified by 1, 2 and 3 `verify` processes.
frames=0
for n in 1 2 3; do
  sql "DELETE FROM entries WHERE game_version <> 'bench';
       UPDATE submissions SET state = 'queued', reason = '' WHERE replay <> '\\x4b315250';
       DELETE FROM jobs;
       INSERT INTO jobs(submission_id, queued_ms) SELECT id, received_ms FROM submissions WHERE state = 'queued';"
  queued=$(sql "SELECT COUNT(*) FROM jobs")
  started=$(date +%s.%N)
  for v in $(seq 1 "$n"); do
    start_verify "bench${n}_$v" --verifiers 1 --cpu-seconds 60 --wall-ms 60000 --lease-ms 61000
  done
  for _ in $(seq 6000); do [ "$(sql "SELECT COUNT(*) FROM jobs")" = 0 ] && break; sleep 0.1; done
  ended=$(date +%s.%N)
  frames=$(sql "SELECT COALESCE(SUM(frames), 0) FROM entries WHERE game_version <> 'bench'")
  peak=$(for p in $(pgrep -f "kelto1-board verify --database $database" || true); do
    awk '/VmHWM/ {print $2}' "/proc/$p/status" 2>/dev/null; done | sort -n | tail -1)
  pkill -9 -f "kelto1-board verify --database $database" || true
  python3 -c "import sys; q, t, f, n = int(sys.argv[1]), float(sys.argv[3]) - float(sys.argv[2]), int(sys.argv[4]), sys.argv[5]
print(f'verify processes {n}: {q} races ({f} frames) in {t:.1f} s: {q / t:.2f} races a second, {f / t:,.0f} frames a second; verify process peak {sys.argv[6]} KiB')" \
    "$queued" "$started" "$ended" "$frames" "$n" "${peak:-?}"
done

for s in 1 2; do
  pid_var=pid_s$s
  echo "serve s$s peak memory: $(awk '/VmHWM/ {print $2, $3}' "/proc/${!pid_var}/status")"
done
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
