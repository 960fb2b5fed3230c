#!/usr/bin/env bash
# Takes screenshots of Hoardex's windows on a virtual X server for the README.
# Usage: scripts/screenshot.sh [BIN_DIR] [OUT_DIR]   (BIN_DIR defaults to build/bin)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-$root/build/bin}
out=${2:-$root/docs/screenshots}
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ] || [ "${HOARDEX_IN_XVFB:-}" != 1 ]; then
    exec env HOARDEX_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$bin" "$out"
fi

source "$root/tests/e2e/x11lib.sh"
export QT_QPA_PLATFORM=xcb
caption="Hoardex V 1.10 For Windows"

# grab ID FILE: the window's pixels as a PNG.
grab() {
    import -window "$1" "$2"
    echo "wrote $2"
}

"$bin/hoardex" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

load=$(wait_window_size "$caption" 414x140)
sleep 0.5
grab "$load" "$out/load-dialog.png"
focus_window "$load"
xdotool key Return

main=$(wait_window_size "$caption" 631x439)
sleep 0.5
# Show a few lines down the list, so the editor holds an item with a description.
focus_window "$main"
click_at "$main" 60 130
sleep 0.3
grab "$main" "$out/main-window.png"
