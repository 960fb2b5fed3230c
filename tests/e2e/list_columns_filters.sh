#!/usr/bin/env bash
# The item list's columns and filters in the real program, on a real X server,
# with real pointer clicks and keys: at the window's first size the list shows
# the names alone, without a header; widened, it shows its columns; a click on
# the GP header sorts by GP, highest first, a second click lowest first; Show
# Only "Weapon", then a GP range of 0 to 5000 with "Only among the listed
# items" ticked, lists the weapons worth at most 5000 GP; a click on the status
# text brings every item back. What is listed is read back each time through
# the context menu's "Print or save the listed items…".
# Usage: list_columns_filters.sh BIN_DIR   (run under tests/e2e/own_xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
# The print/save dialog's file name box types lower-case letters only. The
# settings are the run's own: "Only among the listed items" is remembered from
# one run to the next.
e2e_setup "$1" "/tmp/hoardex-columns-$$"

printf '%s\r\n' "name,kind,xp,gp,source" \
    "Longsword,Weapon,500,3000,Arms p. 1" \
    "Battle Axe,Weapon,900,8000,Arms p. 2" \
    "Dagger of Venom,Weapon,100,0,Arms p. 3" \
    "Ring of Fire,Ring,2000,4000,Rings p. 1" \
    "Ring of Ice,Ring,1500,20000,Rings p. 2" \
    "Wand of Frost,Wand,700,6000,Wands p. 4" \
    "Hammer of Thunder,Weapon,2500,12000,Arms p. 9" \
    "Cloak of Shadows,Clothing,800,2500,Wear p. 3" >"$work/items.csv"
"$bin/hoardex-tool" convert "$work/items.csv" "$work/items.dat" || fail "could not make the list"

# save_listed FILE: a right click on the list's last line (below the header,
# whatever its height), the menu's print/save entry, switched to saving, into FILE.
saves=0
save_listed() {
    focus_window "$main"
    xdotool mousemove --window "$main" 60 $((68 + 7 * 15 + 30)) click 3
    wait_popup || fail "no context menu after a right click on the list"
    sleep 0.3
    save_listed_from_menu "$1"
}

# expect_listed WHAT NAMES: the listed items, in the list's order, are NAMES (| between).
expect_listed() {
    saves=$((saves + 1))
    save_listed "$work/listed$saves.ind"
    local got
    got=$(saved_names "$work/listed$saves.ind" "|")
    [ "$got" = "$2" ] || fail "$1: listed '$got', expected '$2'"
}

start_hoardex
open_from_load_dialog "$work/items.dat"
sleep 0.5

# At the first size the names stand alone: line 0, selected, is at the list's top.
import -window "$main" "$work/first.png"
highlight=$(pixel "$work/first.png" 240 75)
[ -n "$highlight" ] || fail "could not read the list's colours"
expect_listed "names at the first size" \
    "Battle Axe|Cloak of Shadows|Dagger of Venom|Hammer of Thunder|Longsword|Ring of Fire|Ring of Ice|Wand of Frost"

# Widened, the list has its columns under a header: line 0 moves down.
xdotool windowsize "$main" 1100 500
sleep 1
focus_window "$main"
import -window "$main" "$work/wide.png"
[ "$(pixel "$work/wide.png" 240 75)" != "$highlight" ] || fail "no header over the widened list"

# The GP header: the list is 726 wide (the client's width plus the frame's,
# less 380); Source, the last column, is 140 wide, GP the 64 before it.
list_right=$((4 + 1100 + 6 - 380 - 2))
gp_x=$((list_right - 140 - 32))
click_at "$main" "$gp_x" 80
expect_listed "sorted by GP" \
    "Ring of Ice|Hammer of Thunder|Battle Axe|Wand of Frost|Ring of Fire|Longsword|Cloak of Shadows|Dagger of Venom"
click_at "$main" "$gp_x" 80
expect_listed "sorted by GP the other way" \
    "Dagger of Venom|Cloak of Shadows|Longsword|Ring of Fire|Wand of Frost|Battle Axe|Hammer of Thunder|Ring of Ice"

# Show Only: Weapon, chosen from the drop-down list by typing its name.
click_at "$main" 150 14
sleep 0.5
xdotool type --delay 30 "Weapon"
xdotool key Return
sleep 0.5
expect_listed "Show Only Weapon" "Dagger of Venom|Longsword|Battle Axe|Hammer of Thunder"

# The GP range 0 to 5000 among the listed items.
focus_window "$main"
click_at "$main" 362 14
range=$(wait_window "Searching GP Range") || fail "the range dialog did not open"
focus_window "$range"
click_at "$range" 340 20 # the maximum
for _ in $(seq 10); do xdotool key Up; done
click_at "$range" 118 53 # Only among the listed items
click_at "$range" 374 53 # OK
for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^Searching GP Range\$" >/dev/null 2>&1 || break
    sleep 0.1
done
expect_listed "weapons of at most 5000 GP" "Dagger of Venom|Longsword"

# The status text's click clears every filter.
focus_window "$main"
click_at "$main" 140 489
expect_listed "the full list again" \
    "Dagger of Venom|Cloak of Shadows|Longsword|Ring of Fire|Wand of Frost|Battle Axe|Hammer of Thunder|Ring of Ice"

kill "$pid"
wait "$pid" 2>/dev/null || true
echo "PASS: names alone at the first size, columns when wide; the GP header sorts both ways; weapons of at most 5000 GP by two filters; the full list restored"
