#!/usr/bin/env bash
# The board's API against a real board on loopback: a golden race is accepted with the
# board's own result; every forgery a cheat could send is refused with its reason and
# status, and enters nothing; the tables, categories, challenge, keys, names, limits and
# the hosts' commands.
# usage: api_test.sh KELTO1_BOARD KELTO1_SIM BOARD_FORGE PLANTED_VERIFIER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
verifier=$(dirname "$board")/kelto1-board-verifier

# Limits for a loaded test machine: the verifier may take its time here.
start_board a --database "sqlite:$work/a.db" --verifiers 2 --submit-rate 6000/1000 --request-rate 100000/100000 \
  --player-rate 6000/100 --wall-ms 60000 --cpu-seconds 30
A=$url_a
total() { curl -s "$A/api/v1/tables/$1" | python3 -c 'import json,sys; print(json.load(sys.stdin)["total"])'; }

# ---- A golden race, sent as a game sends it: accepted with the board's own result.
record golden racing_overtakes
out=$("$board" submit --board "$A" --name Tester --key "$work/tester.key" "$work/golden.k1r") || true
last=$(tail -n 1 <<<"$out")
val() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $2"; }
expected=$demos/racing_overtakes.expected
check "the golden race is accepted ($last)" [ "$(val verdict "$last")" = accepted ]
check "with the golden rank" [ "$(val rank "$last")" = "$(sed -n 's/^rank=//p' "$expected")" ]
check "and the golden frames" [ "$(val frames "$last")" = "$(sed -n 's/^frames=//p' "$expected")" ]
id=$(val id "$last")
key=$(cat "$work/tester.key")
check "the key is kept for the player alone" [ "$(stat -c %a "$work/tester.key")" = 600 ]
curl -s "$A/api/v1/submissions/$id" >"$work/golden.json"
check "its entry names the last place as the game shows it" \
  [ "$(field "$work/golden.json" 'd["entry"]["place"]')" = "$(sed -n 's/^city=//p' "$expected")" ]
check "it is first in the all-time table" [ "$(field "$work/golden.json" 'd["positions"]["all"]["overall"]')" = 1 ]
check "a race sent without a ticket is marked offline" [ "$(field "$work/golden.json" 'd["entry"]["offline"]')" = True ]
check "the same replay again is the same submission" [ "$(post_replay "$A" "$key" "$work/golden.k1r")" = 202 ]
check "with the same id" [ "$(field "$work/last.json" 'd["id"]')" = "$id" ]
check "and is not entered twice" [ "$(total all)" = 1 ]

# ---- The tables.
tables() { curl -s "$A/api/v1/tables/$1" >"$work/table.json"; field "$work/table.json" "$2"; }
check "the vehicle's table holds it" [ "$(tables 'all?vehicle=RacingCar' 'd["total"]')" = 1 ]
check "another vehicle's does not" [ "$(tables 'all?vehicle=MotorBike' 'd["total"]')" = 0 ]
check "today's and this week's hold it" [ "$(total today)$(total week)" = 11 ]
check "the slowed table does not" [ "$(total slowed)" = 0 ]
check "around a player starts at their best" [ "$(tables 'all?around=tester' 'd["position"]')" = 1 ]
check "the entry's columns" [ "$(tables all 'd["entries"][0]["name"], d["entries"][0]["vehicle"], d["entries"][0]["frames"]')" = "('Tester', 'RacingCar', 7000)" ]
check "an unknown table parameter is refused" [ "$(curl -s -o /dev/null -w '%{http_code}' "$A/api/v1/tables/all?limit=5")" = 400 ]
check "an unknown vehicle is refused" [ "$(curl -s -o /dev/null -w '%{http_code}' "$A/api/v1/tables/all?vehicle=Tank")" = 400 ]

# ---- The replay, to watch or race as a ghost: the bytes sent, cached for ever.
curl -s -D "$work/replay.headers" -o "$work/download.k1r" "$A/api/v1/replays/$id"
check "the replay comes back as sent" cmp -s "$work/download.k1r" "$work/golden.k1r"
check "immutable" grep -qi '^Cache-Control: public, max-age=31536000, immutable' "$work/replay.headers"
etag=$(sed -n 's/^ETag: \(.*\)\r$/\1/Ip' "$work/replay.headers")
check "with an ETag of its hash" [ "$etag" = "\"$(sha256sum "$work/golden.k1r" | cut -d' ' -f1)\"" ]
check "a cached copy is not sent again" [ "$(curl -s -o /dev/null -w '%{http_code}' -H "If-None-Match: $etag" "$A/api/v1/replays/$id")" = 304 ]

# ---- Forgeries, each refused with its reason; nothing entered.
record unfinished keitrack_brake
refused_with() {  # refused_with FILE REASON
  local status
  status=$(post_replay "$A" "$key" "$1")
  [ "$status" = 202 ] || { echo "  sent $(basename "$1"): $status $(cat "$work/last.json")"; return 1; }
  wait_verdict "$A" "$(field "$work/last.json" 'd["id"]')" || return 1
  local reason
  reason=$(field "$work/state.json" 'd.get("reason", "")')
  [ "$(field "$work/state.json" 'd["state"]')" = refused ] && grep -q "$2" <<<"$reason" ||
    { echo "  $(basename "$1"): $(cat "$work/state.json")"; return 1; }
}
while read -r edit reason; do
  "$forge" edit "$edit" "$work/golden.k1r" "$work/$edit.k1r"
  check "$edit is refused ($reason)" refused_with "$work/$edit.k1r" "$reason"
done <<'CASES'
state-hash diverged at frame
start-random diverged at frame
start-out-of-range random generator state
start-value bytes after the end
input diverged at frame
endless too long
checksum checksum does not match
CASES
check "a race left before it was decided is refused" refused_with "$work/unfinished.k1r" "did not finish"
check "an outcome added to the request is refused" [ "$(curl -s -o /dev/null -w '%{http_code}' -X POST \
  -H "Authorization: Bearer $key" --data-binary "@$work/state-hash.k1r" "$A/api/v1/submissions?rank=1")" = 400 ]
printf 'rank=1 places=9' >"$work/text.k1r"
check "a text that is no replay is refused" [ "$(post_replay "$A" "$key" "$work/text.k1r")" = 400 ]
{ printf 'K1RP'; head -c $((65536 - 4)) /dev/urandom; } >"$work/64k.k1r"
{ printf 'K1RP'; head -c $((65536 - 3)) /dev/urandom; } >"$work/64k1.k1r"
check "64 KiB + 1 bytes are refused (413)" [ "$(post_replay "$A" "$key" "$work/64k1.k1r")" = 413 ]
check "64 KiB are taken, then refused by the decoder" refused_with "$work/64k.k1r" "."
check "nothing forged was entered" [ "$(total all)$(total slowed)" = 10 ]

# ---- The replay fuzzer's crafted replays: every one refused, nothing entered.
fuzz_refused=0
fuzz_total=0
for f in "$demos"/../fuzz/corpus/replay/*; do
  case $f in *.k1r) continue ;; esac  # the recorded races the fuzzer starts from
  fuzz_total=$((fuzz_total + 1))
  status=$(post_replay "$A" "$key" "$f")
  if [ "$status" = 400 ] || [ "$status" = 413 ]; then
    fuzz_refused=$((fuzz_refused + 1))
  elif [ "$status" = 202 ] && wait_verdict "$A" "$(field "$work/last.json" 'd["id"]')" &&
    [ "$(field "$work/state.json" 'd["state"]')" = refused ]; then
    fuzz_refused=$((fuzz_refused + 1))
  else
    echo "  fuzz $(basename "$f"): $status $(cat "$work/state.json" 2>/dev/null)"
  fi
done
check "the fuzzer's $fuzz_total crafted replays are all refused ($fuzz_refused)" [ "$fuzz_refused" = "$fuzz_total" ]
check "and none entered" [ "$(total all)$(total slowed)" = 10 ]

# ---- Players: JSON, keys and names.
code() { curl -s -o "$work/last.json" -w '%{http_code}' "$@"; }
players=(-X POST -H 'Content-Type: application/json' "$A/api/v1/players")
check "bad JSON is refused" [ "$(code -d '{"name":' "${players[@]}")" = 400 ]
check "a JSON array is refused" [ "$(code -d '["x"]' "${players[@]}")" = 400 ]
check "an unknown field is refused" [ "$(code -d '{"name":"Other","rank":1}' "${players[@]}")" = 400 ]
check "a name of 17 characters is refused" [ "$(code -d '{"name":"abcdefghijklmnopq"}' "${players[@]}")" = 400 ]
check "a name with a control character is refused" [ "$(code -d '{"name":"a\u0007b"}' "${players[@]}")" = 400 ]
check "a taken name is refused, whatever its case" [ "$(code -d '{"name":"tESTER"}' "${players[@]}")" = 409 ]
check "or its full-width form" [ "$(code -d '{"name":"Ｔｅｓｔｅｒ"}' "${players[@]}")" = 409 ]
check "a new name is given a key" [ "$(code -d '{"name":"鈴木 2"}' "${players[@]}")" = 201 ]
key2=$(field "$work/last.json" 'd["key"]')
check "of 256 bits" [ "${#key2}" = 64 ]
check "no key is refused" [ "$(post_replay "$A" "" "$work/golden.k1r")" = 401 ]
check "a malformed key is refused" [ "$(post_replay "$A" "${key2}0" "$work/golden.k1r")" = 401 ]
check "an unknown key is refused" [ "$(post_replay "$A" "$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')" "$work/golden.k1r")" = 401 ]
me=(-H "Authorization: Bearer $key2" -H 'Content-Type: application/json' "$A/api/v1/players/me")
check "a name is changed to a taken one: refused" [ "$(code -X PUT -d '{"name":"Tester"}' "${me[@]}")" = 409 ]
check "a name is changed" [ "$(code -X PUT -d '{"name":"Suzuki"}' "${me[@]}")" = 200 ]
check "and the key knows it" [ "$(code "${me[@]}")$(field "$work/last.json" 'd["name"]')" = 200Suzuki ]
check "the database keeps no key" bash -c "! grep -qa '$key2' '$work/a.db' '$work/a.db-wal'"

# ---- Categories: a slowed race, a race with a ticket, today's challenge.
"$forge" record --car MotorBike --demo "$demos/motorbike_wreck.demo" --delay 5 "$work/slowed.k1r"
out=$("$board" submit --board "$A" --key "$work/tester.key" "$work/slowed.k1r" | tail -n 1) || true
check "a slowed race is accepted ($out)" [ "$(val verdict "$out")" = accepted ]
check "into the slowed table only" [ "$(total slowed)$(total all)" = 11 ]
record wreck motorbike_wreck
ticket=$("$board" ticket --board "$A" | sed -n 's/^ticket=//p') || true
out=$("$board" submit --board "$A" --key "$work/tester.key" --ticket "$ticket" "$work/wreck.k1r" | tail -n 1) || true
check "a race with a ticket is not offline" [ "$(val offline "$out")" = 0 ]
check "and sent at once it was not played in real time" [ "$(val realtime "$out")" = 0 ]
"$forge" record --car MotorBike --demo "$demos/motorbike_wreck.demo" --delay 1 "$work/slowed1.k1r"
check "a used ticket is refused" [ "$(post_replay "$A" "$key" "$work/slowed1.k1r" -H "Kelto1-Ticket: $ticket")" = 400 ]
curl -s "$A/api/v1/challenge" >"$work/challenge.json"
state=$(field "$work/challenge.json" 'd["random_state"]')
vehicle=$(field "$work/challenge.json" 'd["vehicle"]')
check "today's challenge matches the documented function" \
  [ "$("$board" challenge --day "$(field "$work/challenge.json" 'd["day"]')")" = \
    "day=$(field "$work/challenge.json" 'd["day"]') vehicle=$vehicle random_position=$(field "$work/challenge.json" 'd["random_position"]') random_state=$state" ]
printf '1 -\n' >"$work/idle.demo"
"$forge" record --car "$vehicle" --demo "$work/idle.demo" --random-state "$state" "$work/challenge.k1r"
"$forge" record --car "$vehicle" --demo "$work/idle.demo" --random-state $(((state + 1) % 16777216)) "$work/near.k1r"
out=$("$board" submit --board "$A" --key "$work/tester.key" "$work/challenge.k1r" | tail -n 1) || true
check "a race from today's start enters today's challenge ($out)" [ "$(val challenge "$out")" = 1 ]
out=$("$board" submit --board "$A" --key "$work/tester.key" "$work/near.k1r" | tail -n 1) || true
check "a race from the next state does not ($out)" [ "$(val verdict "$out")$(val challenge "$out")" = accepted0 ]
check "the challenge table holds the one race" [ "$(total challenge)" = 1 ]

# ---- The hosts: hide, ban, log, list, backup; the metrics.
db=(--database "sqlite:$work/a.db")
"$board" hide "$id" "${db[@]}" --note "checking it" >/dev/null
check "a hidden entry leaves the table" bash -c "! curl -s '$A/api/v1/tables/all' | grep -q '$id'"
check "and its replay" [ "$(curl -s -o /dev/null -w '%{http_code}' "$A/api/v1/replays/$id")" = 404 ]
"$board" unhide "$id" "${db[@]}" >/dev/null
check "and comes back" [ "$(total all)" = 4 ]
check "list prints the table for hosts" bash -c "'$board' list ${db[*]} --table all | grep -q \"^1	Tester	RacingCar	27	.*	7000	.*	$id\$\""
"$board" ban Suzuki "${db[@]}" --note "flooding" >/dev/null
check "a banned key cannot send" [ "$(post_replay "$A" "$key2" "$work/golden.k1r")" = 403 ]
check "the log names each act" bash -c "'$board' log ${db[*]} | grep -q 'ban	Suzuki	flooding' && '$board' log ${db[*]} | grep -q 'hide	$id	checking it'"
"$board" backup "$work/copy.db" "${db[@]}" >/dev/null
check "a backup holds the tables" [ "$("$board" list --database "sqlite:$work/copy.db" | wc -l)" = 4 ]
curl -s "$A/metrics" >"$work/metrics.txt"
check "metrics count verdicts by kind" grep -q 'kelto1_board_verifications_total{reason="diverged",verdict="refused"}' "$work/metrics.txt"
check "and requests by status" grep -q 'kelto1_board_requests_total{status="413"} [1-9]' "$work/metrics.txt"
check "and the queue" grep -q '^kelto1_board_queue_depth 0' "$work/metrics.txt"

# ---- Limits, on a board that only serves (its verifiers run apart): a flood from one
# key, a full queue, and nothing lost once a verifier runs on the same database.
# One more submission a minute: the four posts are far quicker than that on any machine.
start_board c serve --database "sqlite:$work/c.db" --submit-rate 1/3 --queue-limit 4
C=$url_c
keyc=$(new_player "$C" Flood)
keyd=$(new_player "$C" Other)
statuses=""
ids=()
for i in 1 2 3 4; do
  { printf 'K1RP'; echo "junk $i"; } >"$work/junk$i.k1r"
  statuses+="$(post_replay "$C" "$keyc" "$work/junk$i.k1r") "
  [ "$(field "$work/last.json" 'd.get("id", "")')" = "" ] || ids+=("$(field "$work/last.json" 'd["id"]')")
done
check "a flood from one key is slowed down ($statuses)" [ "$statuses" = "202 202 202 429 " ]
check "with Retry-After" grep -qi '^Retry-After: [0-9]' "$work/last.headers"
{ printf 'K1RP'; echo "other 1"; } >"$work/other1.k1r"
{ printf 'K1RP'; echo "other 2"; } >"$work/other2.k1r"
check "the queue takes its last place" [ "$(post_replay "$C" "$keyd" "$work/other1.k1r")" = 202 ]
ids+=("$(field "$work/last.json" 'd["id"]')")
check "then says it is full (503)" [ "$(post_replay "$C" "$keyd" "$work/other2.k1r")" = 503 ]
check "with Retry-After" grep -qi '^Retry-After: 30' "$work/last.headers"
"$board" verify --database "sqlite:$work/c.db" --verifiers 1 --wall-ms 60000 --cpu-seconds 30 --verifier "$verifier" 2>"$work/verify.err" &
pids+=($!)
disown $!
for _ in $(seq 300); do [ "$(curl -s "$C/api/v1/health" | field /dev/stdin 'd["queue"]')" = 0 ] && break; sleep 0.1; done
verdicts=""
for i in "${ids[@]}"; do wait_verdict "$C" "$i" && verdicts+="$(field "$work/state.json" 'd["state"]') "; done
check "a verifier apart empties the queue: every submission has its verdict ($verdicts)" \
  [ "$verdicts" = "refused refused refused refused " ]

finish
