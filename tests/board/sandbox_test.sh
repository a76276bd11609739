#!/usr/bin/env bash
# The verifier's sandbox holds: a verifier built with a planted file open and a planted
# connection (to a listener on loopback) races a replay through the board's launcher, and
# both are refused inside the sandbox while the race is still verified. The same planted
# verifier run without its filter opens and connects, so the plants are real. A verifier
# that overstays its wall time is killed.
# usage: sandbox_test.sh KELTO1_BOARD KELTO1_SIM BOARD_FORGE PLANTED_VERIFIER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
record golden motorbike_wreck
secret=$work/secret.txt
echo "the board's secret" >"$secret"
# A listener on loopback that counts the connections made to it (for a minute at most).
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8); s.settimeout(0.2)
print(s.getsockname()[1], flush=True)
count, end = 0, time.time() + 60
while time.time() < end:
    try:
        c, _ = s.accept(); c.close(); count += 1
        open(sys.argv[1], "w").write(str(count))
    except socket.timeout:
        pass
' "$work/connections" >"$work/port" &
pids+=($!)
disown $!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")
plants=(--plant-open "$secret" --plant-connect "$port")

line=$("$board" verify-file --wall-ms 60000 --cpu-seconds 30 --verifier "$planted" $(printf -- '--verifier-arg %s ' "${plants[@]}") "$work/golden.k1r" | tail -n 1) || true
echo "sandboxed: $line"
check "the race is still verified in the sandbox" grep -q '^verdict=accepted ' <<<"$line"
check "the planted file open is refused by the filter" grep -q 'plant_open=refused%3AOperation%20not%20permitted' <<<"$line"
check "the planted connection is refused by the filter" grep -q 'plant_connect=refused%3AOperation%20not%20permitted' <<<"$line"
check "nothing reached the listener" [ ! -e "$work/connections" ]
check "nothing of the file came out" bash -c "! grep -q secret <<<'$line'"

line=$("$planted" --plant-without-sandbox "${plants[@]}" <"$work/golden.k1r")
echo "unsandboxed: $line"
check "without the filter the file opens" grep -q "plant_open=done%3Athe%20board%27s%20secret" <<<"$line"
check "and the connection is made" grep -q 'plant_connect=done' <<<"$line"
for _ in $(seq 50); do [ -e "$work/connections" ] && break; sleep 0.1; done
check "and reaches the listener" [ "$(cat "$work/connections" 2>/dev/null)" = 1 ]

line=$("$board" verify-file --wall-ms 1000 --verifier "$planted" --verifier-arg --hold-ms \
  --verifier-arg 20000 "$work/golden.k1r" | tail -n 1) || true
check "a verifier past its wall time is stopped ($line)" [ "$line" = "verdict=refused reason=took%20too%20long%20to%20verify" ]
finish
