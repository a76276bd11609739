# Shared by the board's tests: boards started on loopback and stopped by their own ids,
# requests with curl, and the races they send.
board=$1 sim=$2 forge=$3 planted=$4
demos=$(cd "$(dirname "${BASH_SOURCE[0]}")/../demos" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
passed=0
check() {  # check NAME CONDITION-COMMAND...
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failed=$((failed + 1)); fi
}
finish() {
  echo "$(basename "$0" .sh): $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# start_board NAME ARGS...: a board on a free loopback port; sets url_NAME and pid_NAME.
start_board() {
  local name=$1
  shift
  "$board" "$@" --listen 127.0.0.1:0 >"$work/$name.out" 2>"$work/$name.err" &
  local pid=$!
  pids+=("$pid")
  disown "$pid"  # stopped by cleanup, without a word from the shell
  local port=""
  for _ in $(seq 200); do
    port=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$work/$name.out")
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "the board $name did not start:"; cat "$work/$name.err"; exit 1; }
  printf -v "url_$name" '%s' "http://127.0.0.1:$port"
  printf -v "pid_$name" '%s' "$pid"
  curl -sf "http://127.0.0.1:$port/api/v1/health" >/dev/null || { echo "the board $name is not healthy"; exit 1; }
}

# record NAME DEMO [CAR] [FRAMES]: a golden race recorded as a replay with the runner.
record() {
  local demo=$demos/$2.demo
  local car=${3:-$(sed -n 's/^# car: //p' "$demo")}
  local frames=${4:-$(sed -n 's/^# frames: //p' "$demo")}
  "$sim" --car "$car" --frames "$frames" --demo "$demo" --record "$work/$1.k1r" >"$work/$1.sim"
}

# A player made on the board: prints the key.
new_player() {
  curl -s -X POST -H 'Content-Type: application/json' -d "{\"name\":\"$2\"}" "$1/api/v1/players" |
    python3 -c 'import json,sys; print(json.load(sys.stdin)["key"])'
}

# post_replay URL KEY FILE [EXTRA CURL ARGS]: prints the status, the body in $work/last.json.
post_replay() {
  local url=$1 key=$2 file=$3
  shift 3
  curl -s -o "$work/last.json" -D "$work/last.headers" -w '%{http_code}' -X POST \
    -H "Authorization: Bearer $key" -H 'Content-Type: application/octet-stream' --data-binary "@$file" "$@" \
    "$url/api/v1/submissions"
}

field() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2], {}, {'d': d}))" "$@"; }

# wait_verdict URL ID: the submission's final state once it has one (within a minute).
wait_verdict() {
  local until=$(($(date +%s) + 60))
  while [ "$(date +%s)" -lt "$until" ]; do
    curl -s "$1/api/v1/submissions/$2" >"$work/state.json"
    case $(field "$work/state.json" 'd["state"]') in accepted | refused) return 0 ;; esac
    sleep 0.1
  done
  echo "no verdict for $2 within a minute: $(cat "$work/state.json")"
  return 1
}
