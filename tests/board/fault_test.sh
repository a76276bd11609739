#!/usr/bin/env bash
# The board at scale under faults: PostgreSQL, two `serve` and three `verify` processes,
# nginx in front, all on loopback. A bounded stream of submissions made from recorded races,
# a fifth of them forged, while a verifier and a server are killed with SIGKILL and started
# again and PostgreSQL is restarted. Afterwards every genuine race is on the board exactly
# once with the board's own figures, every forgery is refused, no job is lost or stuck, and
# every submission answered 202 can be found.
# Usage: fault_test.sh BOARD SIM FORGE PLANTED [GENUINE [COPIES]]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/scale_lib.sh"
trap 'scale_cleanup; cleanup' EXIT
chmod 755 "$work"
genuine=${5:-40} copies=${6:-40}
forged=$((genuine / 4))

command -v nginx >/dev/null && command -v openssl >/dev/null || { echo "fault_test: nginx or openssl missing"; exit 77; }
ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 || { echo "fault_test: PostgreSQL missing"; exit 77; }

# ---- The races: genuine ones from many starts, forgeries made from some of them.
mkdir -p "$work/races"
for i in $(seq 1 "$genuine"); do
  "$forge" record --car MotorBike --demo "$demos/motorbike_wreck.demo" --random-state $((i * 7919)) \
    "$work/races/genuine-$i.k1r" >/dev/null
done
edits=(state-hash start-random input)
for i in $(seq 1 "$forged"); do
  "$forge" edit "${edits[$((i % 3))]}" "$work/races/genuine-$i.k1r" "$work/races/forged-$i.k1r"
done

# ---- The board.
start_postgres
# A genuine race is never refused for the time its verification took on a busy test
# machine: the limits here are generous, and a verifier killed mid-race leaves its job to
# another once its lease (a little longer than a verification may take) runs out.
limits=(--cpu-seconds 60 --wall-ms 30000 --lease-ms 31000)
p1=$(free_port) p2=$(free_port)
fast=(--submit-rate 100000/100000 --request-rate 1000000/100000 --player-rate 1000/1000 --queue-limit 100000)
start_serve s1 "$p1" "${fast[@]}"
start_serve s2 "$p2" "${fast[@]}"
for v in 1 2 3; do start_verify "v$v" --verifiers 1 "${limits[@]}"; done
mkdir -p "$work/site" && echo '<!doctype html><title>board</title>' >"$work/site/index.html"
start_nginx "$work/site" "$p1" "$p2"

for name in ann bob cid dee; do
  curl -sf --cacert "$front_ca" -X POST -H 'Content-Type: application/json' -d "{\"name\":\"$name\"}" \
    "$front/api/v1/players" | python3 -c 'import json,sys; print(json.load(sys.stdin)["key"])'
done >"$work/keys"

# ---- The stream, and the faults while it runs.
python3 "$here/stream_submit.py" "$front" "$front_ca" "$work/keys" "$copies" 8 "$work/answered" \
  "$work"/races/*.k1r >"$work/stream.log" 2>&1 &
stream=$!
total=$(((genuine + forged) * copies))
at_least() {  # waits until the stream has sent this many (or ended)
  while kill -0 "$stream" 2>/dev/null; do
    [ "$(cut -d' ' -f1 "$work/answered.progress" 2>/dev/null || echo 0)" -ge "$1" ] && return 0
    sleep 0.1
  done
}
at_least $((total / 5))
kill -9 "$pid_v1"
echo "fault: verifier v1 killed at $(cut -d' ' -f1 "$work/answered.progress") of $total"
start_verify v1 --verifiers 1 "${limits[@]}"
at_least $((total * 2 / 5))
kill -9 "$pid_s1"
echo "fault: server s1 killed at $(cut -d' ' -f1 "$work/answered.progress") of $total"
sleep 0.5  # a moment without it, so nginx must send its requests to s2
start_serve s1 "$p1" "${fast[@]}"
at_least $((total * 3 / 5))
echo "fault: PostgreSQL restarted at $(cut -d' ' -f1 "$work/answered.progress") of $total"
"$here/pg_cluster.sh" restart "$work/pg"
stream_status=0
wait "$stream" || stream_status=$?
cat "$work/stream.log"
check "the stream got a 202 for every submission, each found at once" [ "$stream_status" -eq 0 ]

# ---- Every job finished (within five minutes).
queue=unknown
for _ in $(seq 3000); do
  queue=$(curl -s --cacert "$front_ca" "$front/api/v1/health" | python3 -c 'import json,sys; print(json.load(sys.stdin)["queue"])' 2>/dev/null || echo unknown)
  [ "$queue" = 0 ] && break
  sleep 0.1
done
check "the queue emptied (queue $queue)" [ "$queue" = 0 ]
sql() { psql -X -A -t -q "$database" -c "$1"; }
check "no submission is left queued or verifying" [ "$(sql "SELECT COUNT(*) FROM submissions WHERE state IN ('queued','verifying')")" = 0 ]
check "no job is left in the queue" [ "$(sql "SELECT COUNT(*) FROM jobs")" = 0 ]

# ---- What the board holds.
sql "SELECT s.id, s.state, COALESCE(e.n, 0), translate(s.reason, ' ', '_') FROM submissions s LEFT JOIN
       (SELECT submission_id, COUNT(*) n FROM entries GROUP BY submission_id) e ON e.submission_id = s.id" |
  tr '|' ' ' >"$work/held"
python3 - "$work" "$genuine" "$forged" <<'PY' >"$work/verdicts"
import hashlib, os, sys
work, genuine, forged = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
held = {}
for line in open(os.path.join(work, "held")):
    sid, state, entries, *reason = line.split()
    held[sid] = (state, int(entries), " ".join(reason).replace("_", " "))
answered = {}
for line in open(os.path.join(work, "answered")):
    name, sid, _ = line.split()
    answered.setdefault(name, set()).add(sid)
problems = []
for kind, count, want_state, want_entries in (("genuine", genuine, "accepted", 1), ("forged", forged, "refused", 0)):
    for i in range(1, count + 1):
        name = f"{kind}-{i}.k1r"
        sid = hashlib.sha256(open(os.path.join(work, "races", name), "rb").read()).hexdigest()[:16]
        if answered.get(name, {sid}) != {sid}:
            problems.append(f"{name}: answered with other ids {answered[name]}")
        state, entries, reason = held.get(sid, ("missing", 0, ""))
        if (state, entries) != (want_state, want_entries):
            problems.append(f"{name} ({sid}): {state} with {entries} entries {reason}")
for name, ids in answered.items():
    for sid in ids:
        if sid not in held:
            problems.append(f"{name}: answered 202 as {sid}, which the board does not hold")
print(f"distinct races {genuine + forged}, held {len(held)}, problems {len(problems)}")
for p in problems[:20]:
    print("  " + p)
PY
cat "$work/verdicts"
check "every genuine race entered once, every forgery refused, every 202 found" grep -q "problems 0$" "$work/verdicts"
check "nothing else was entered" [ "$(sql "SELECT COUNT(*) FROM entries")" = "$genuine" ]
found=0
while read -r _ sid _; do
  [ "$(curl -s -o /dev/null -w '%{http_code}' --cacert "$front_ca" "$front/api/v1/submissions/$sid")" = 200 ] && found=$((found + 1))
done < <(sort -u -k2,2 "$work/answered")
check "every id answered 202 is found through nginx ($found)" [ "$found" -eq "$(sort -u -k2,2 "$work/answered" | wc -l)" ]

# The board's figures are its own: a few races raced here again give the same.
for i in 1 2 3; do
  sid=$(sha256sum "$work/races/genuine-$i.k1r" | cut -c1-16)
  here_line=$("$board" verify-file "$work/races/genuine-$i.k1r" | tail -1)
  board_line=$(sql "SELECT 'rank=' || rank || ' places=' || places || ' distance=' || distance || ' frames=' || frames FROM entries WHERE submission_id = '$sid'")
  for word in $board_line; do
    check "genuine-$i: the board's $word is the verifier's" grep -q " $word " <<<" $here_line "
  done
done
grep -h "could not be finished\|cannot be read" "$work"/v*.err | head -5 || true
finish
