#!/usr/bin/env bash
# The item list's context menu in the real program, on a real X server, with
# real pointer clicks and keys: a right click on the list opens the menu,
# "Sort by GP" orders the list by GP value, "Print or save the listed items…"
# saves the listed items in that order, "Roll a hoard from the listed items…"
# rolls with a typed budget and seed and "Show only these" lists exactly the
# picks hoardex-tool roll gives for the same seed; the menu key opens the menu
# too, and "Restore the full list" brings every item back.
# Usage: list_menu_roll.sh BIN_DIR   (run under tests/e2e/own_xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
# The print/save dialog's file name box types lower-case letters only.
e2e_setup "$1" "/tmp/hoardex-menu-$$"

# open_menu: a right click on the list's first line, which opens the menu.
open_menu() {
    xdotool mousemove --window "$main" 60 75 click 3
    wait_popup || fail "no context menu after a right click on the list"
    sleep 0.3
}

# choose N: the Nth entry of the open menu, by the arrow keys and Enter.
choose() {
    local i
    for i in $(seq "$1"); do
        xdotool key Down
    done
    xdotool key Return
    sleep 0.5
}

# save_listed FILE: the menu's print/save entry, switched to saving, into FILE.
save_listed() {
    open_menu
    save_listed_from_menu "$1"
}

# The sample items by GP, highest first, equal values in name order without regard to case.
"$bin/hoardex-tool" dump "$bin/Hoardex.dat" >"$work/dump.jsonl"
by_gp=$(python3 -c '
import json, sys
items = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
items.sort(key=lambda i: (-i["gp"], i["name"].lower()))
print("\n".join(i["name"] for i in items))' "$work/dump.jsonl")
count=$(wc -l <"$work/dump.jsonl")

start_hoardex
open_from_load_dialog
sleep 0.5

# Sort by GP from the menu; the listed items are saved in that order.
open_menu
choose 4 # Sort by GP
save_listed "$work/by-gp.ind"
[ "$(saved_names "$work/by-gp.ind")" = "$by_gp" ] || {
    diff <(echo "$by_gp") <(saved_names "$work/by-gp.ind") >&2 || true
    fail "the listed items were not saved by GP"
}

# Roll a hoard: budget 6000, seed 4242, then Show only these.
open_menu
choose 1 # Roll a hoard from the listed items…
roll=$(wait_window "Roll a Hoard") || fail "the roll dialog did not open"
focus_window "$roll"
eval "$(xdotool getwindowgeometry --shell "$roll")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool type --delay 20 "6000"
xdotool key Tab Tab
xdotool type --delay 20 "4242"
xdotool key Return # Roll
sleep 0.5
xdotool key Tab Tab Tab Tab space # past "Include items without a value", Roll and Roll again: Show only these
for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^Roll a Hoard\$" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name "^Roll a Hoard\$" >/dev/null 2>&1 && fail "the roll dialog stayed open"
focus_window "$main"
save_listed "$work/hoard.ind"
"$bin/hoardex-tool" roll --gp 6000 --seed 4242 "$bin/Hoardex.dat" >"$work/roll.jsonl" 2>"$work/roll.err"
expected=$(python3 -c '
import json, sys
items = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
items.sort(key=lambda i: (-i["gp"], i["name"].lower()))
print("\n".join(i["name"] for i in items))' "$work/roll.jsonl")
picks=$(wc -l <"$work/roll.jsonl")
[ "$picks" -ge 2 ] || fail "the tool's roll picked $picks items"
[ "$(saved_names "$work/hoard.ind")" = "$expected" ] || {
    diff <(echo "$expected") <(saved_names "$work/hoard.ind") >&2 || true
    fail "the listed hoard is not the tool's roll for the same seed"
}

# The menu key opens the menu too; Restore the full list brings every item back.
xdotool mousemove --window "$main" 60 75 click 1
sleep 0.3
xdotool key Menu
wait_popup || fail "no context menu after the menu key"
choose 8 # Restore the full list
save_listed "$work/full.ind"
[ "$(saved_names "$work/full.ind" | wc -l)" = "$count" ] || fail "the full list was not restored"
[ "$(saved_names "$work/full.ind")" = "$by_gp" ] || fail "the full list lost its order by GP"

kill "$pid"
wait "$pid" 2>/dev/null || true
echo "PASS: context menu by right click and menu key; sorted by GP ($count items); a roll of $picks items as the tool rolls it; the full list restored"
