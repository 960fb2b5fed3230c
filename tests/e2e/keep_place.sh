#!/usr/bin/env bash
# Leaving the editor keeps the user's place, on a real X server with real
# clicks: with 2000 items, Quick-search one near the end, click into its
# description without typing, then click a line six lines above it: the editor
# shows that line's item and the list has not moved. Then type in the
# description and press Delete: Enter in the question deletes the edited
# item, not the one at the top of the list.
# Usage: keep_place.sh BIN_DIR   (run under tests/e2e/own_xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
e2e_setup "$1"

# 1999 numbered items and one more: a full list.
python3 - "$work/full.txt" <<'EOF'
import sys
with open(sys.argv[1], "wb") as f:
    names = ["Item %04d" % i for i in range(1, 2000)] + ["Wheel of Perpetual Rolling"]
    for n in names:
        f.write(("%s\r\nO\r\n10\r\n20\r\nNotes p. 1\r\nA line about %s.\r\n\r\n\r\n" % (n, n)).encode())
EOF
"$bin/hoardex-tool" convert "$work/full.txt" "$work/full.dat" || fail "could not make the list"

# list_pixel_rows SHOT COLOUR: the y values (window coordinates) of the item
# list where the column at x = 240 has that colour.
list_pixel_rows() {
    convert "$1" -crop 1x345+240+68 +repage txt:- \
        | awk -v c="$2" -F'[,: ]+' 'NR > 1 && tolower($0) ~ tolower(c) { print $2 + 68 }'
}
# selected_centre SHOT COLOUR: the middle of the highlighted line.
selected_centre() {
    list_pixel_rows "$1" "$2" | awk 'NR == 1 { first = $1 } { last = $1 } END { if (NR) print int((first + last) / 2) }'
}
pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage txt:- | sed -n '2s/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p'
}

start_hoardex
open_from_load_dialog "$work/full.dat"
sleep 0.5

# Line 0 is selected after loading: its colour is the highlight's.
import -window "$main" "$work/start.png"
highlight=$(pixel "$work/start.png" 240 75)
[ -n "$highlight" ] || fail "could not read the list's colours"

# Quick-search "Item 1900".
click_at "$main" 150 50
xdotool type --delay 20 "Item 1900"
sleep 0.5
click_at "$main" 300 60
[ "$(copy_focused_text)" = "Item 1900" ] || fail "Quick did not select Item 1900"
import -window "$main" "$work/quick.png"
y=$(selected_centre "$work/quick.png" "$highlight")
[ -n "$y" ] || fail "no highlighted line after the Quick search"
[ "$y" -gt $((68 + 6 * 15 + 8)) ] || fail "Item 1900 is too near the top of the list ($y) for this test"

# Into the description without typing, then a click six lines higher.
click_at "$main" 440 250
click_at "$main" 120 $((y - 6 * 15))
click_at "$main" 300 60
shown=$(copy_focused_text)
# With the focus back in the editor, the list's highlight has the colour it had.
import -window "$main" "$work/clicked.png"
after=$(selected_centre "$work/clicked.png" "$highlight")
[ "$shown" = "Item 1894" ] || fail "the click six lines above Item 1900 shows '$shown', not Item 1894"
[ "$after" = $((y - 6 * 15)) ] || fail "the list moved: the clicked line is highlighted at $after, expected $((y - 6 * 15))"

# Type in the description, then Delete: the question is about the edited item.
click_at "$main" 440 250
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 10 " Rolls on."
click_at "$main" 414 14
box=$(wait_window "Confirm" 10) || fail "no question after Delete"
focus_window "$box"
# Enter takes the default button, OK: the item the question names is deleted.
xdotool key Return
wait_window_gone Confirm 10 || fail "the question stayed after Enter"

# Save and read back: Item 1894 is gone, every other item is there.
save_list_as "$work/after.dat"
names=$("$bin/hoardex-tool" dump "$work/after.dat" | python3 -c '
import json, sys
print("\n".join(json.loads(line)["name"] for line in sys.stdin))')
[ "$(wc -l <<<"$names")" = 1999 ] || fail "the saved list holds $(wc -l <<<"$names") items, not 1999"
grep -qx "Item 1894" <<<"$names" && fail "Item 1894 was not deleted"
grep -qx "Item 0001" <<<"$names" || fail "Item 0001, the first line, was deleted instead"

exit_program
echo "PASS: the click landed on Item 1894 with the list in place; Delete after an edit removed Item 1894"
