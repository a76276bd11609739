# A private Xvfb for one test, on a display number no other test of ours holds at the same
# time, and known ready before anything connects. Sourced; needs flock (util-linux).
#
#   start_x_server WIDTH HEIGHT FOLDER   sets DISPLAY and x_server_pid, or returns 1
#   stop_x_server PID                      stops it and waits until it has gone
#
# Each display number is claimed by holding an flock on /tmp/kelto1-x<n>.lock for the life
# of the test (the lock goes with the process, even when the test is killed), so two of our
# tests started together never try the same number; a server of anyone else's already on
# the number makes Xvfb stop at once, and the next number is tried. The numbers start far
# from :0 and the usual desktops. Xvfb writes its number to -displayfd once it accepts
# connections: that, not a time, is the wait.
start_x_server() {
  local width=$1 height=$2 folder=$3 n fd tries
  n=$((100 + ($$ % 400)))
  for tries in $(seq 200); do
    n=$((100 + (n - 100 + 1) % 800))
    exec {fd}>"/tmp/kelto1-x$n.lock" || continue
    if ! flock -n "$fd"; then
      exec {fd}>&-
      continue
    fi
    rm -f "$folder/display"
    Xvfb ":$n" -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$folder/display" \
      2>"$folder/xvfb.log" {fd}>&- &
    x_server_pid=$!
    # Ready or gone: it writes its number, or it stops (the number was someone else's).
    # Bounded at two minutes, so that a server that hangs does not hold the test for ever.
    local waited=0
    while [ ! -s "$folder/display" ] && kill -0 "$x_server_pid" 2>/dev/null && [ "$waited" -lt 2400 ]; do
      sleep 0.05
      waited=$((waited + 1))
    done
    if [ -s "$folder/display" ] && kill -0 "$x_server_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      x_server_lock_fd=$fd
      return 0
    fi
    kill "$x_server_pid" 2>/dev/null || true
    wait "$x_server_pid" 2>/dev/null || true
    x_server_pid=''
    exec {fd}>&-
  done
  return 1
}

# A server told to stop still removes its socket as it goes: the next test given its number
# must not start before that, or the old server takes the new one's socket with it. So the
# test waits here, still holding the number's lock, until its server has gone.
stop_x_server() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
