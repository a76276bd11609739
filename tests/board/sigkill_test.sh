#!/usr/bin/env bash
# Nothing is lost and nothing entered twice when the board dies: a verifier killed with
# SIGKILL mid-verification, then the board itself killed with SIGKILL while the job is
# claimed again, then a new board started on the same database. The job is claimed once
# its lease has run out, finished once, and a second submission queued meanwhile is
# verified too.
# usage: sigkill_test.sh KELTO1_BOARD KELTO1_SIM BOARD_FORGE PLANTED_VERIFIER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
record wreck motorbike_wreck
record golden racing_overtakes
# The planted verifier takes its time, so that it can be caught at work: a minute on the
# first board (it is killed long before), a second on the next. Leases of 6 s, renewed
# every second while a verifier runs.
slow=(--database "sqlite:$work/k.db" --verifiers 1 --verifier "$planted" --lease-ms 6000 --verifier-arg --hold-ms)
start_board one "${slow[@]}" --verifier-arg 60000 --wall-ms 120000
key=$(new_player "$url_one" Survivor)
[ "$(post_replay "$url_one" "$key" "$work/wreck.k1r")" = 202 ]
id=$(field "$work/last.json" 'd["id"]')
[ "$(post_replay "$url_one" "$key" "$work/golden.k1r")" = 202 ]
second=$(field "$work/last.json" 'd["id"]')

state() { curl -s "$1/api/v1/submissions/$2" | python3 -c 'import json,sys; print(json.load(sys.stdin)["state"])'; }
# The verifier at work: the board's child process.
verifier_of() { cat /proc/"$1"/task/*/children 2>/dev/null | tr ' ' '\n' | grep -m1 . || true; }
wait_verifier() {
  local v=""
  for _ in $(seq 200); do
    v=$(verifier_of "$1")
    [ -n "$v" ] && [ "$v" != "${2:-}" ] && break
    sleep 0.05
  done
  echo "$v"
}
first=$(wait_verifier "$pid_one")
check "the job is being verified" [ "$(state "$url_one" "$id")" = verifying ]
kill -9 "$first"
again=$(wait_verifier "$pid_one" "$first")
check "a killed verifier's job is taken up again ($first, then $again)" [ -n "$again" ]
check "still verifying" [ "$(state "$url_one" "$id")" = verifying ]
kill -9 "$pid_one"
for _ in $(seq 100); do kill -0 "$again" 2>/dev/null || break; sleep 0.05; done
check "the board's death takes its verifier with it" bash -c "! kill -0 $again 2>/dev/null"

start_board two "${slow[@]}" --verifier-arg 1000
check "the job waits for its lease to run out" [ "$(state "$url_two" "$id")" = verifying ]
wait_verdict "$url_two" "$second"
check "the submission queued behind it is verified" [ "$(field "$work/state.json" 'd["state"]')" = accepted ]
wait_verdict "$url_two" "$id"
check "then it is finished" [ "$(field "$work/state.json" 'd["state"]')" = accepted ]
# The new board's one verifier takes the job that nobody holds first; the dead board's
# job only once its lease has run out.
order=$(sed -n 's/.*submission \([0-9a-f]*\) accepted.*/\1/p' "$work/two.err" | tr '\n' ' ')
check "not before its lease ran out (finished in the order $order)" [ "$order" = "$second $id " ]
check "each entered once" [ "$("$board" list --database "sqlite:$work/k.db" | cut -f9 | sort | uniq -c | awk '{print $1}' | tr -d '\n')" = 11 ]
check "sending it again finds the same submission" [ "$(post_replay "$url_two" "$key" "$work/wreck.k1r")$(field "$work/last.json" 'd["id"]')" = "202$id" ]
check "and enters nothing" [ "$("$board" list --database "sqlite:$work/k.db" | wc -l)" = 2 ]
finish
