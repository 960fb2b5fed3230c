#!/usr/bin/env bash
# The program as a user starts it, on a real X server: the load dialog proposes
# the sample catalogue beside the program, OK opens it, the main window lists
# the sample items, and closing the window ends the program with exit code 0.
# Usage: start_program.sh BIN_DIR [LAUNCHER]   (run under tests/e2e/own_xvfb.sh)
# BIN_DIR holds the program and its side files; LAUNCHER (default BIN_DIR/hoardex)
# is what the user starts, for instance a link on the PATH.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
e2e_setup "$1"
launcher=${2:-$1/hoardex}
tool=$bin/hoardex-tool
[ -x "$tool" ] || tool=$(dirname "$launcher")/hoardex-tool

# The first sample item in the list's order, from the sample catalogue itself.
expected_first=$("$tool" dump "$bin/Hoardex.dat" | python3 -c '
import json, sys
names = [json.loads(line)["name"] for line in sys.stdin]
print(sorted(names, key=str.casefold)[0])')
count=$("$tool" dump "$bin/Hoardex.dat" | wc -l)
[ "$count" -ge 40 ] || fail "the sample catalogue holds only $count items"

cd /   # the program finds its side files beside itself, wherever it is started from
"$launcher" &
pid=$!

load=$(wait_window_size "$caption" 414x140) || fail "the load dialog did not appear"
focus_window "$load"
click_at "$load" 150 37                      # into the file name box
proposed=$(copy_focused_text)
[ "$proposed" = "$bin/Hoardex.dat" ] || fail "the load dialog proposed '$proposed', not '$bin/Hoardex.dat'"
xdotool key Return

main=$(wait_window_size "$caption" 631x439) || fail "the main window did not appear"
# The load dialog is the one window named exactly so (the main window puts its file first).
{ xdotool search --onlyvisible --name "^${caption}\$" || true; } | while read -r id; do
    [ "$(window_size "$id")" != 414x140 ] || fail "the load dialog is still open"
done
focus_window "$main"
click_at "$main" 300 60                      # into the item name box, which shows list line 0
shown=$(copy_focused_text)
[ "$shown" = "$expected_first" ] || fail "the editor shows '$shown', expected the first sample item '$expected_first'"

exit_program                                 # the Exit button of the top bar
echo "PASS: load dialog proposed $proposed; main window showed '$shown'; exit code 0"
