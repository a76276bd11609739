# Shared by the board's scale tests: a private PostgreSQL, `serve` and `verify` processes
# on it, and nginx in front of them, all on loopback, all started here and stopped on exit.
# Expects from its caller: $board (kelto1-board), $work (a folder of the test's own).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
site_conf=$here/../../packaging/board/nginx-kelto1-board.conf
scale_pids=()

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

as_nobody() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; else "$@"; fi
}

scale_cleanup() {
  for p in "${scale_pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  # nginx's master told to stop takes its workers with it; killed outright, it would leave them.
  if [ -f "$work/nginx/nginx.pid" ]; then
    local master
    master=$(cat "$work/nginx/nginx.pid")
    kill -TERM "$master" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$master" 2>/dev/null || break; sleep 0.05; done
  fi
  "$here/pg_cluster.sh" stop "$work/pg" || true
}

# start_postgres: sets $database.
start_postgres() {
  mkdir -p "$work/pg"
  database=$("$here/pg_cluster.sh" start "$work/pg" | tail -1)
}

# wait_for_line FILE PATTERN PID: until the process writes the line (or dies, or a minute).
wait_for_line() {
  for _ in $(seq 1200); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    kill -0 "$3" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# start_serve NAME PORT [ARGS]: a `serve` process on the database; sets pid_NAME.
start_serve() {
  local name=$1 port=$2
  shift 2
  "$board" serve --database "$database" --listen "127.0.0.1:$port" --trust-proxy "$@" \
    >>"$work/$name.out" 2>>"$work/$name.err" &
  local pid=$!
  disown "$pid"
  scale_pids+=("$pid")
  printf -v "pid_$name" '%s' "$pid"
  wait_for_line "$work/$name.out" "listening on" "$pid" || { echo "serve $name did not start:"; cat "$work/$name.err"; exit 1; }
}

# start_verify NAME [ARGS]: a `verify` process on the database; sets pid_NAME.
start_verify() {
  local name=$1
  shift
  "$board" verify --database "$database" "$@" >>"$work/$name.out" 2>>"$work/$name.err" &
  local pid=$!
  disown "$pid"
  scale_pids+=("$pid")
  printf -v "pid_$name" '%s' "$pid"
}

# start_nginx SITE_DIR PORT...: nginx on loopback with the example site, its certificate made
# here, the board's servers on the ports given; sets $front (its https URL) and $front_ca.
# Only what must differ on a test machine is changed: addresses, paths, and the per-address
# rates, since every client of the test comes from the one address 127.0.0.1.
start_nginx() {
  local site=$1
  shift
  local n=$work/nginx https_port
  mkdir -p "$n/cache/replays" "$n/cache/tables" "$n/tmp"
  https_port=$(free_port)
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$n/key.pem" -out "$n/cert.pem" 2>/dev/null
  python3 - "$site_conf" "$n" "$site" "$https_port" "$@" >"$n/site.conf" <<'PY'
import re, sys
conf, n, site, port, servers = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
s = open(conf).read()
upstream = "".join(f"    server 127.0.0.1:{p} max_fails=2 fail_timeout=5s;\n" for p in servers)
s = re.sub(r"(upstream kelto1_board \{\n)(.*?)(    keepalive)", lambda m: m.group(1) + upstream + m.group(3), s, flags=re.S)
# No plain-http server that redirects: it would want port 80.
s = re.sub(r"server \{\n    listen 80;.*?\n\}\n\n", "", s, flags=re.S)
s = s.replace("    listen [::]:443 ssl http2;\n", "")
s = s.replace("listen 443 ssl http2;", f"listen 127.0.0.1:{port} ssl http2;")
s = s.replace("/etc/ssl/kelto1-board/fullchain.pem", f"{n}/cert.pem").replace("/etc/ssl/kelto1-board/privkey.pem", f"{n}/key.pem")
s = s.replace("/var/cache/nginx/kelto1-board", f"{n}/cache").replace("root /usr/share/kelto1-board/site;", f"root {site};")
# Every client of a test comes from 127.0.0.1: the per-address rates are a host's to set.
s = s.replace("rate=50r/s", "rate=20000r/s").replace("rate=2r/s", "rate=20000r/s")
sys.stdout.write(s)
PY
  grep -q "listen 127.0.0.1:$https_port ssl" "$n/site.conf" || { echo "the example site changed shape"; exit 1; }
  cat >"$n/nginx.conf" <<CONF
worker_processes auto;
daemon on;
pid $n/nginx.pid;
error_log $n/error.log warn;
events { worker_connections 1024; }
http {
  include /etc/nginx/mime.types;
  access_log $n/access.log;
  client_body_temp_path $n/tmp/body;
  proxy_temp_path $n/tmp/proxy;
  fastcgi_temp_path $n/tmp/fastcgi;
  uwsgi_temp_path $n/tmp/uwsgi;
  scgi_temp_path $n/tmp/scgi;
  include $n/site.conf;
}
CONF
  [ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$n"
  chmod -R a+rX "$site" 2>/dev/null || true
  as_nobody nginx -t -q -c "$n/nginx.conf" 2>"$n/t.log" || { echo "nginx refused its site:"; cat "$n/t.log"; exit 1; }
  as_nobody nginx -c "$n/nginx.conf" 2>>"$n/error.log" || { echo "nginx did not start:"; cat "$n/error.log"; exit 1; }
  front=https://127.0.0.1:$https_port
  front_ca=$n/cert.pem
  for _ in $(seq 200); do
    curl -s --cacert "$front_ca" -o /dev/null "$front/api/v1/health" && return 0
    sleep 0.05
  done
  echo "nginx never answered on $front"; cat "$n/error.log"; exit 1
}
