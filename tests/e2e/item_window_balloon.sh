#!/usr/bin/env bash
# The program as a user meets its hints and item windows, on a real X server:
# resting the mouse on a top-bar button shows a light-yellow balloon above and
# right of the cursor, moving the mouse takes it away; double-clicking a line
# of the item list twice opens two windows of that item; Exit ends the program
# with exit code 0 while they are open.
# Usage: item_window_balloon.sh BIN_DIR   (run under tests/e2e/own_xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
e2e_setup "$1"

# hint_pixels X Y W H: how many pixels of the hint colour the screen shows in that rectangle.
hint_pixels() {
    import -window root -crop "${3}x${4}+${1}+${2}" "$work/shot.png"
    convert "$work/shot.png" txt:- | grep -ci '#FFFF80' || true
}

# The first sample item in the list's order.
first=$("$bin/hoardex-tool" dump "$bin/Hoardex.dat" | python3 -c '
import json, sys
names = [json.loads(line)["name"] for line in sys.stdin]
print(sorted(names, key=str.casefold)[0])')

start_hoardex
open_from_load_dialog

# Rest on the Add button (top bar, 378..403 x 2..27).
xdotool mousemove --window "$main" 390 14
sleep 2
eval "$(xdotool getmouselocation --shell)"
above=$(hint_pixels "$X" $((Y - 120)) 250 120)
[ "$above" -gt 1000 ] || fail "no balloon above and right of the cursor ($above hint pixels)"
below=$(hint_pixels $((X - 250)) "$Y" 500 120)
[ "$below" -eq 0 ] || fail "hint colour below the cursor ($below pixels)"

# The first move only marks the balloon, the next one hides it.
xdotool mousemove --window "$main" 391 14
sleep 0.2
xdotool mousemove --window "$main" 392 14
sleep 0.5
after=$(hint_pixels "$X" $((Y - 120)) 250 120)
[ "$after" -eq 0 ] || fail "the balloon stayed after the mouse moved ($after hint pixels)"

# Two double-clicks on list line 0 (the list starts at 4, 68; lines are 15 high).
title="^${first}( — Hoardex)?"
for n in 1 2; do
    xdotool mousemove --window "$main" 60 75 click --repeat 2 --delay 60 1
    for _ in $(seq 50); do
        count=$(xdotool search --onlyvisible --name "$title\$" 2>/dev/null | wc -l)
        [ "$count" -ge "$n" ] && break
        sleep 0.1
    done
    [ "$count" -eq "$n" ] || fail "$count item windows for '$first' after $n double-clicks"
    sleep 1
done
for id in $(xdotool search --onlyvisible --name "$title\$"); do
    size=$(window_size "$id")
    [ "$size" = 357x377 ] || fail "an item window is $size, not 357x377"
done

# Exit from the main window while both are open.
exit_program
echo "PASS: balloon shown ($above hint pixels) and hidden by moving; two windows of '$first'; exit code 0"
