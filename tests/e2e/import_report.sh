#!/usr/bin/env bash
# The report after an import, on a real X server with real clicks: a messy
# spreadsheet file (types no kind matches, prices in other coins, an empty
# row, a name given twice) is opened with the main window's open button and
# added to the list. One box comes, naming the file first; after OK the list
# holds the file's items once each.
# Usage: import_report.sh BIN_DIR [SCREENSHOT]   (run under tests/e2e/own_xvfb.sh)
# With SCREENSHOT, the report box is saved there as a PNG.
set -euo pipefail
shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
# A short folder of its own: the box shows the file's whole name.
e2e_setup "$1" /tmp/x.XXXXXX

printf 'Axe of the Dwarvish Lords\r\nN\r\n50000\r\n3000\r\nNotes p. 2\r\n\r\n\r\n' >"$work/start.txt"
"$bin/hoardex-tool" convert "$work/start.txt" "$work/start.dat" || fail "could not make the list"
printf '%s\r\n' 'Name,Type,Price,Source' \
    'Bag of Holding,Wondrous item,"2,500 gp",Notes p. 4' \
    'Cloak of Elvenkind,Wondrous item (cloak),5000,Notes p. 5' \
    'Rope of Climbing,Gear,"20,5",Notes p. 6' \
    'Lantern of Revealing,Adventuring Gear,50 sp,Notes p. 7' \
    ',,,' \
    'Potion of Healing,Potion,50 gp,Notes p. 8' \
    'Bag of Holding,Wondrous item,4000 gp,Notes p. 9' \
    'Spyglass of the Stars,Curiosity,1000,Notes p. 10' >"$work/messy.csv"

start_hoardex "$work/start.dat"
wait_main_window
sleep 0.5

# The open button (the + toggle is down: the file's items are added).
click_at "$main" 568 14
dialog=$(wait_window "Load Data File Format as...") || fail "the open dialog did not appear"
focus_window "$dialog"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$work/messy.csv"
xdotool key Return

box=$(wait_window "Error" 10) || fail "no report after opening the file"
sleep 0.5
import -window "$box" "$work/report.png"
[ -n "$shot" ] && cp "$work/report.png" "$shot"
# One box: its OK closes it and nothing else comes.
focus_window "$box"
xdotool key Return
wait_window_gone Error 10 || fail "the report stayed after its OK"
sleep 0.5
xdotool search --onlyvisible --name "^Error\$" >/dev/null 2>&1 && fail "a second box came after the report"

# Save the list and read it back: the double went in once, the empty row not at all.
save_list_as "$work/after.dat"
names=$("$bin/hoardex-tool" dump "$work/after.dat" | python3 -c '
import json, sys
print("\n".join(json.loads(line)["name"] for line in sys.stdin))')
[ "$(grep -cx "Bag of Holding" <<<"$names")" = 1 ] || fail "Bag of Holding is not in the list once: $names"
grep -qx "Axe of the Dwarvish Lords" <<<"$names" || fail "the list's own item is gone"
grep -qx "Spyglass of the Stars" <<<"$names" || fail "the file's last item is missing"

# A list changed since it was saved would ask; this one was just saved.
exit_program
echo "PASS: one report after the import, the double added once"
