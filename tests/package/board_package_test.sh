#!/usr/bin/env bash
# The kelto1-board package as a host meets it: its files, lintian, its systemd units checked
# by systemd itself, then installed, the board started as its units start it, a race sent to
# it through the nginx example, and the package removed (and purged) cleanly.
# Usage: tests/package/board_package_test.sh BOARD_DEB   (run by package_test.sh, as root)
set -euo pipefail
cd "$(dirname "$0")/../.."
deb=$(realpath "${1:?usage: board_package_test.sh BOARD_DEB}")
repo=$PWD
work=$(mktemp -d)
chmod 755 "$work"
installed=0
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -f "$f" ] && sed "s|^|  $(basename "$f"): |" "$f"; done; exit 1; }
board=/usr/bin/kelto1-board
source tests/board/scale_lib.sh
finish_up() {
  scale_cleanup
  if [ "$installed" -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kelto1-board >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap finish_up EXIT

# ---- The package file -------------------------------------------------------------------
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$work/files"
sort >"$work/expected" <<FILES
/etc/default/kelto1-board
/lib/systemd/system/kelto1-board-serve.service
/lib/systemd/system/kelto1-board-verify@.service
/usr/bin/kelto1-board
/usr/lib/kelto1-board/kelto1-board
/usr/lib/kelto1-board/kelto1-board-verifier
/usr/share/doc/kelto1-board/changelog.gz
/usr/share/doc/kelto1-board/copyright
/usr/share/doc/kelto1-board/examples/nginx-kelto1-board.conf
/usr/share/man/man1/kelto1-board.1.gz
$(cd web/board && ls | sed 's|^|/usr/share/kelto1-board/page/|')
FILES
diff -u "$work/expected" "$work/files" || fail "the board package's files differ"
lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || true
grep -v '^running with root' "$work/lintian" | sed 's/^/  lintian: /' || true
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"

# ---- Installed ----------------------------------------------------------------------------
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log"; fail "apt could not install $deb"; }
kelto1-board --help 2>&1 | grep -q "kelto1-board serve" || fail "kelto1-board --help"
zcat /usr/share/man/man1/kelto1-board.1.gz | grep -q '^\.TH KELTO1-BOARD 1' || fail "manual page"

# systemd's own check of the units: every directive known, every program there.
if command -v systemd-analyze >/dev/null; then
  for unit in kelto1-board-serve.service kelto1-board-verify@1.service; do
    SYSTEMD_LOG_LEVEL=warning systemd-analyze verify "/lib/systemd/system/${unit/@1/@}" 2>"$work/analyze" ||
      { grep -v "Failed to prepare filename\|is not a valid\|Unit is bound" "$work/analyze" | grep . && fail "systemd-analyze: $unit"; }
  done
fi

# Where systemd runs, the units start; here (a container has no systemd as its init) the
# board is started as the units start it: their ExecStart lines, their environment file,
# as an unprivileged user, the verifier with no network of its own where that is allowed.
if [ "$(ps -o comm= -p 1)" = systemd ] && systemctl is-system-running >/dev/null 2>&1; then
  systemctl start kelto1-board-serve kelto1-board-verify@1 || fail "the units did not start"
  listen=$(sed -n 's/^KELTO1_BOARD_LISTEN=//p' /etc/default/kelto1-board)
  units=1
else
  echo "board package: systemd is not running here (PID 1 is $(ps -o comm= -p 1)); starting the units' commands by hand"
  units=0
  state=$work/state
  mkdir -p "$state" && chown nobody:nogroup "$state"
  port=$(free_port)
  listen=127.0.0.1:$port
  database=sqlite:$state/board.db
  exec_of() { sed -n 's/^ExecStart=//p' "/lib/systemd/system/$1" |
    sed -e "s|\${KELTO1_BOARD_LISTEN}|$listen|" -e "s|\${KELTO1_BOARD_DATABASE}|$database|"; }
  read -r -a serve_cmd <<<"$(exec_of kelto1-board-serve.service)"
  read -r -a verify_cmd <<<"$(exec_of kelto1-board-verify@.service)"
  as_nobody "${serve_cmd[@]}" >"$work/serve.out" 2>"$work/serve.err" &
  scale_pids+=($!)
  disown $!
  if unshare --net true 2>/dev/null; then net=(unshare --net); else net=(); fi
  "${net[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups -- "${verify_cmd[@]}" >"$work/verify.out" 2>"$work/verify.err" &
  scale_pids+=($!)
  disown $!
  wait_for_line "$work/serve.out" "listening on" "${scale_pids[0]}" || fail "the board did not start"
fi

# nginx with the example site the package installed, in front of it.
site_conf=/usr/share/doc/kelto1-board/examples/nginx-kelto1-board.conf
start_nginx /usr/share/kelto1-board/page "${listen##*:}"
curl -sf --cacert "$front_ca" "$front/api/v1/health" >/dev/null || fail "no health through nginx"
curl -sf --cacert "$front_ca" "$front/index.html" >/dev/null || fail "the board page is not served"
key=$(curl -sf --cacert "$front_ca" -X POST -H 'Content-Type: application/json' -d '{"name":"host"}' \
  "$front/api/v1/players" | python3 -c 'import json,sys; print(json.load(sys.stdin)["key"])')
# A race recorded by the test build's runner (./test.sh builds it before this stage).
sim=$repo/build/kelto1-sim
if [ -x "$sim" ]; then
  "$sim" --car MotorBike --demo tests/demos/motorbike_wreck.demo --record "$work/race.k1r" >/dev/null
  printf '%s\n' "$key" >"$work/key"
  out=$(SSL_CERT_FILE=$front_ca kelto1-board submit --board "$front" --key "$work/key" "$work/race.k1r" | tail -1)
  [[ "$out" == verdict=accepted* ]] || fail "a race sent through nginx: $out"
else
  echo "board package: no build/kelto1-sim to record a race with; the race through nginx is left out"
fi
scale_cleanup
scale_pids=()
[ "$units" -eq 1 ] && systemctl stop kelto1-board-serve kelto1-board-verify@1

# ---- Removed, then purged ----------------------------------------------------------------
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kelto1-board >"$work/apt.log" 2>&1 || fail "apt remove"
left=''
while read -r f; do [ "$f" = /etc/default/kelto1-board ] && continue; [ -e "$f" ] || [ -L "$f" ] && left="$left $f"; done <"$work/files"
[ -z "$left" ] || fail "files left after removal:$left"
[ -f /etc/default/kelto1-board ] || fail "removing took the host's settings (a conffile stays until purge)"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kelto1-board >"$work/apt.log" 2>&1 || fail "apt purge"
installed=0
[ ! -e /etc/default/kelto1-board ] || fail "/etc/default/kelto1-board left after purge"
for d in /usr/lib/kelto1-board /usr/share/kelto1-board /usr/share/doc/kelto1-board; do [ ! -e "$d" ] || fail "$d left"; done
echo "board package: $(basename "$deb") built, checked, installed, served through nginx, removed, purged"
