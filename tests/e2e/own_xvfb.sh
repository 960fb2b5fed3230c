#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display itself
# (-displayfd), so that two tests started at once never share one, as they can
# with xvfb-run -a. The server is stopped when the command ends.
# Usage: own_xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
set -euo pipefail

server_args="-screen 0 1024x768x24"
if [ "${1:-}" = "-s" ]; then
    server_args=$2
    shift 2
fi

dir=$(mktemp -d)
fifo="$dir/display"
mkfifo "$fifo"
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 $server_args -nolisten tcp 3>"$fifo" >"$dir/log" 2>&1 &
xpid=$!
cleanup() {
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

display=""
if ! read -r -t 30 display <"$fifo" || [ -z "$display" ]; then
    echo "own_xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
"$@"
