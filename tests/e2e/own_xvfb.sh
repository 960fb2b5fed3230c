#!/usr/bin/env bash
# Runs a command on an X server of its own, so that two tests started at once
# never share one, as they can with xvfb-run -a. The server is started on a
# display of its own choosing: Xvfb takes the display's lock file
# (/tmp/.Xn-lock) itself and refuses a display another server holds, so a
# taken display just means trying the next one. (-displayfd alone takes no
# lock here and can hand two servers one display.) The server is stopped when
# the command ends, and never resets meanwhile: a server resets when its last
# client goes, and refuses connections while it does, so a program started
# again just after the first one ended could find no display.
# Usage: own_xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
set -euo pipefail

server_args="-screen 0 1024x768x24"
if [ "${1:-}" = "-s" ]; then
    server_args=$2
    shift 2
fi

dir=$(mktemp -d)
xpid=""
cleanup() {
    if [ -n "$xpid" ]; then
        kill "$xpid" 2>/dev/null || true
        wait "$xpid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

display=""
start=$((100 + (RANDOM * 32768 + RANDOM) % 3000 + $$ % 1000))
for try in $(seq 0 199); do
    n=$((start + try))
    [ -e "/tmp/.X$n-lock" ] && continue
    fifo="$dir/ready.$n"
    mkfifo "$fifo"
    # shellcheck disable=SC2086 # the server's arguments are words
    Xvfb ":$n" -displayfd 3 $server_args -nolisten tcp -noreset 3>"$fifo" >"$dir/log" 2>&1 &
    xpid=$!
    got=""
    read -r -t 30 got <"$fifo" || true
    if [ "$got" = "$n" ] && kill -0 "$xpid" 2>/dev/null; then
        display=$n
        break
    fi
    wait "$xpid" 2>/dev/null || true
    xpid=""
done
if [ -z "$display" ]; then
    echo "own_xvfb.sh: no X server could be started:" >&2
    cat "$dir/log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
"$@"
