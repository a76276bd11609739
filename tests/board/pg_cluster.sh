#!/usr/bin/env bash
# A private PostgreSQL for the board's tests: a new cluster in a folder of its own, run by an
# unprivileged user, listening on loopback only, on a port nobody else holds.
#   pg_cluster.sh start DIR   prints the connection URL on its last line
#   pg_cluster.sh restart DIR
#   pg_cluster.sh stop DIR
# PostgreSQL refuses to run as root, so as root the cluster belongs to "nobody".
set -euo pipefail
cmd=${1:?usage: pg_cluster.sh start|restart|stop DIR}
dir=${2:?usage: pg_cluster.sh start|restart|stop DIR}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "pg_cluster: PostgreSQL's server programs are not installed" >&2; exit 77; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; else "$@"; fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

wait_ready() {
  local port=$1 i
  for i in $(seq 1 600); do
    as_owner "$bin/pg_isready" -q -h 127.0.0.1 -p "$port" && return 0
    sleep 0.1
  done
  echo "pg_cluster: the server on port $port never became ready" >&2
  return 1
}

start_server() {
  local port
  port=$(cat "$dir/port")
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir/socket -c fsync=on" start >/dev/null
  wait_ready "$port"
}

case "$cmd" in
  start)
    mkdir -p "$dir/socket"
    [ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U kelto1 --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    free_port >"$dir/port"
    start_server
    as_owner "$bin/createdb" -h 127.0.0.1 -p "$(cat "$dir/port")" -U kelto1 board
    echo "postgresql://kelto1@127.0.0.1:$(cat "$dir/port")/board"
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    start_server
    ;;
  stop)
    [ -d "$dir/data" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  *) echo "usage: pg_cluster.sh start|restart|stop DIR" >&2; exit 2 ;;
esac
