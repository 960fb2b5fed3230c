#!/usr/bin/env bash
# Takes screenshots of every window and dialog of Hoardex on a virtual X server,
# for the gallery in docs/screenshots (listed in its README.md).
# Usage: scripts/screenshot.sh [BIN_DIR] [OUT_DIR]   (BIN_DIR defaults to build/bin)
#
# The program runs as a user "gm" would: from a copy of BIN_DIR in
# /tmp/home/gm/Hoardex, with HOME=/tmp/home/gm and its sample catalogue in
# ~/Documents, so that no folder of the machine that takes the pictures shows.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
mkdir -p "${2:-$root/docs/screenshots}"
out=$(cd "${2:-$root/docs/screenshots}" && pwd)

if [ -z "${DISPLAY:-}" ] || [ "${HOARDEX_IN_XVFB:-}" != 1 ]; then
    exec env HOARDEX_IN_XVFB=1 bash "$root/tests/e2e/own_xvfb.sh" -s "-screen 0 1600x1200x24" "$0" "$bin" "$out"
fi

# The neutral home: one run at a time holds it.
home=/tmp/home/gm
mkdir -p /tmp/home
exec 9>/tmp/home/.screenshot.lock
flock -w 600 9 || { echo "another screenshot run holds $home" >&2; exit 1; }
rm -rf "$home"
mkdir -p "$home/Documents" "$home/.config/Hoardex" "$home/.local/state"
# The program beside its files, as installed in the user's home (hard links where they can be).
mkdir -p "$home/Hoardex"
for f in "$bin"/*; do
    case $(basename "$f") in test_* | bench_* | *.log) continue ;; esac
    cp -al "$f" "$home/Hoardex/" 2>/dev/null || cp -a "$f" "$home/Hoardex/"
done
cp "$bin/Hoardex.dat" "$home/Documents/Hoardex.dat"
printf '[files]\nlast=%s\n' "$home/Documents/Hoardex.dat" >"$home/.config/Hoardex/Hoardex.conf"
# A spreadsheet with faults, for the open's report: an unknown type, a price in
# silver pieces, an empty row and two doubles (one of the catalogue, one of its own).
printf '%s\r\n' "name,kind,xp,gp,source" \
    "Lantern of Late Guests,Trinket,200,1500,Notebook p. 3" \
    "Purse of Small Change,Misc,50,40 sp,Notebook p. 4" \
    ",,,," \
    "Lantern of Late Guests,Trinket,200,1500,Notebook p. 3" \
    "Almanac of Tomorrow's Weather,Book,400,3000,Notebook p. 5" >"$home/Documents/found.csv"

export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_STATE_HOME="$home/.local/state"
export XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/.run" HOARDEX_E2E_KEEP_STATE=1
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$home"
source "$root/tests/e2e/x11lib.sh"
export QT_QPA_PLATFORM=xcb
prog="$home/Hoardex"
caption="Hoardex V 1.10 For Windows"

# grab ID FILE: the window's pixels as a PNG.
grab() {
    sleep 0.4 # the last paint
    import -window "$1" "$out/$2"
    echo "wrote $out/$2"
}

# grab_around ID FILE: the screen over the window and the program's popups
# (menus, drop-down lists, named "Hoardex") that stand over it or beside it.
grab_around() {
    local X Y WIDTH HEIGHT SCREEN WINDOW id geometry left top right bottom
    sleep 0.4
    eval "$(xdotool getwindowgeometry --shell "$1")"
    left=$X top=$Y right=$((X + WIDTH)) bottom=$((Y + HEIGHT))
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = Hoardex ] || continue
        geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
        eval "$geometry"
        [ "$X" -lt "$left" ] && left=$X
        [ "$Y" -lt "$top" ] && top=$Y
        [ $((X + WIDTH)) -gt "$right" ] && right=$((X + WIDTH))
        [ $((Y + HEIGHT)) -gt "$bottom" ] && bottom=$((Y + HEIGHT))
    done
    import -window root -crop "$((right - left))x$((bottom - top))+${left}+${top}" +repage "$out/$2"
    echo "wrote $out/$2"
}

# wait_program_window NAME: the id of the program's visible menu or question box named NAME.
wait_program_window() {
    local name=$1 id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "no window of the program named '$name'" >&2
    return 1
}

# wait_gone ID: until the window is no longer shown.
wait_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
}

# close_dialog ID: Escape over the dialog, until it is gone.
close_dialog() {
    focus_window "$1"
    xdotool key Escape
    wait_gone "$1"
    sleep 0.3
}

# menu_entry N: a right click on the list's top line, then the menu's Nth entry.
menu_entry() {
    focus_window "$main"
    xdotool mousemove --window "$main" 60 75 click 3
    wait_program_window Hoardex >/dev/null
    sleep 0.3
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

"$prog/hoardex" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

load=$(wait_window_size "$caption" 414x140)
grab "$load" load-dialog.png
focus_window "$load"
xdotool key Return

main=$(wait_window_size "$caption" 631x439)
# A few lines down the list, so that the editor holds an item with a description.
focus_window "$main"
click_at "$main" 60 130
grab "$main" main-window.png

# The list with its columns: the window widened, sorted by GP with a click on
# its header; then back to the first size for the shots below.
xdotool windowsize "$main" 1100 560
sleep 1
focus_window "$main"
click_at "$main" 545 80
click_at "$main" 60 130
grab "$main" main-window-columns.png
click_at "$main" 60 80 # the Name header: the name order again
xdotool windowsize "$main" 631 439
sleep 1
focus_window "$main"
click_at "$main" 60 130

# The search dialog, from the "Search Item Name" button.
click_at "$main" 262 14
search=$(wait_window "Search What")
grab "$search" search-dialog.png
close_dialog "$search"

# The value range dialog, from the "Search Item's XP Value" button.
focus_window "$main"
click_at "$main" 338 14
range=$(wait_window "Searching XP Range")
grab "$range" range-dialog.png
close_dialog "$range"

# Show Only, opened.
focus_window "$main"
click_at "$main" 150 14
wait_program_window Hoardex >/dev/null
grab_around "$main" show-only.png
xdotool key Escape
sleep 0.5

# The change-kind dialog, from a click on the editor's kind picture.
focus_window "$main"
click_at "$main" 543 109
change=$(wait_window "Change Item Type")
grab "$change" change-kind-dialog.png
close_dialog "$change"

# The print/save dialog, from the "Print Item Menu" button.
focus_window "$main"
click_at "$main" 540 14
print=$(wait_window "Printing...")
grab "$print" print-dialog.png
click_at "$print" 190 16 # the mode panel: saving
save=$(wait_window "Saving...")
grab "$save" save-dialog.png
close_dialog "$save"

# The About box, and the help: the readme in the same box.
focus_window "$main"
click_at "$main" 484 14
about=$(wait_window "About $caption")
grab "$about" about-box.png
close_dialog "$about"
focus_window "$main"
click_at "$main" 456 14
help=$(wait_window "Readme on $caption")
grab "$help" help.png
close_dialog "$help"

# A balloon hint: the mouse rests on the "Open an Item File" button.
read -r mx my < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
focus_window "$main"
xdotool mousemove --window "$main" 568 14
sleep 2
import -window root -crop 540x130+$((mx + 300))+$((my - 60)) +repage "$out/balloon-hint.png"
echo "wrote $out/balloon-hint.png"
xdotool mousemove $((mx + 100)) $((my + 300))
sleep 0.3
xdotool mousemove $((mx + 110)) $((my + 310))
sleep 0.3

# The list's context menu, open over the window.
focus_window "$main"
xdotool mousemove --window "$main" 60 75 click 3
wait_program_window Hoardex >/dev/null
xdotool mousemove --window "$main" 90 210 # over "Print or save the listed items…"
grab_around "$main" list-menu.png
xdotool key Escape
sleep 0.5

# The roll dialog, from the list's context menu: a budget of 6000 GP, seed 4242.
menu_entry 1
roll=$(wait_window "Roll a Hoard")
focus_window "$roll"
eval "$(xdotool getwindowgeometry --shell "$roll")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool type --delay 20 "6000"
xdotool key Tab Tab
xdotool type --delay 20 "4242"
xdotool key Return
sleep 0.8
grab "$roll" roll-dialog.png
close_dialog "$roll"

# The cards dialog, from the list's context menu, with its preview of the first page.
menu_entry 7
cards=$(wait_window "Print Cards")
sleep 1
grab "$cards" cards-dialog.png
close_dialog "$cards"
# A page of the sample catalogue's cards, as printed.
cards_pdf="$home/cards.pdf"
"$prog/hoardex-tool" cards --source "$home/Documents/Hoardex.dat" "$cards_pdf" 2>/dev/null
pdftoppm -r 110 -f 1 -l 1 -png -singlefile "$cards_pdf" "$out/cards-page"
echo "wrote $out/cards-page.png"

# Opening a spreadsheet into the list (the + toggle down: added to the list),
# through the file dialog, and the report of what was read.
focus_window "$main"
# The + toggle is down from the start: an opened file is added to the list.
focus_window "$main"
xdotool key ctrl+o
open=$(wait_window "Load Data File Format as...")
focus_window "$open"
eval "$(xdotool getwindowgeometry --shell "$open")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "found.csv"
sleep 0.5
grab "$open" open-dialog.png
xdotool key Return
wait_gone "$open"
report=$(wait_window "Error")
grab "$report" import-report.png
focus_window "$report"
xdotool key Return
wait_gone "$report"

# The question on closing with unsaved changes, from the "Exit Hoardex" button.
focus_window "$main"
click_at "$main" 616 14
confirm=$(wait_window "Confirm")
grab "$confirm" unsaved-question.png
focus_window "$confirm"
xdotool key Escape
wait_gone "$confirm"

# An item window (it has no Escape: it goes with the program), from a double-click on a list line: the window named after the item.
focus_window "$main"
before=$(xdotool search --onlyvisible --name '.' | sort)
xdotool mousemove --window "$main" 60 145 click --repeat 2 --delay 80 1
item=
for _ in $(seq 100); do
    item=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '.' | sort) | tail -n 1)
    [ -n "$item" ] && break
    sleep 0.1
done
[ -n "$item" ] || { echo "no item window" >&2; exit 1; }
grab "$item" item-window.png

# The main window on a screen of twice the density: the same program at scale 2.
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
rm -rf "$XDG_STATE_HOME"/*
QT_SCALE_FACTOR=2 "$prog/hoardex" &
pid=$!
load=$(wait_window_size "$caption" 828x280)
focus_window "$load"
xdotool key Return
main=$(wait_window_size "$caption" 1262x878)
focus_window "$main"
click_at "$main" 120 260
grab "$main" main-window-scale2.png
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
exit 0
