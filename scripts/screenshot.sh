#!/usr/bin/env bash
# Takes screenshots of Hoardex's windows on a virtual X server for the README.
# Usage: scripts/screenshot.sh [BIN_DIR] [OUT_DIR]   (BIN_DIR defaults to build/bin)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-$root/build/bin}
out=${2:-$root/docs/screenshots}
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ] || [ "${HOARDEX_IN_XVFB:-}" != 1 ]; then
    exec env HOARDEX_IN_XVFB=1 bash "$root/tests/e2e/own_xvfb.sh" -s "-screen 0 1600x1200x24" "$0" "$bin" "$out"
fi

source "$root/tests/e2e/x11lib.sh"
export QT_QPA_PLATFORM=xcb
# Settings of its own, so that the load dialog proposes the sample catalogue.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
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

# The list with its columns: the window widened, sorted by GP with a click on
# its header; then back to the first size for the shots below.
xdotool windowsize "$main" 1100 560
sleep 1
focus_window "$main"
click_at "$main" 545 80
sleep 0.5
click_at "$main" 60 130
sleep 0.3
grab "$main" "$out/main-window-columns.png"
click_at "$main" 60 80 # the Name header: the name order again
xdotool windowsize "$main" 631 439
sleep 1

# The search dialog, from the "Search Item Name" button.
click_at "$main" 262 14
search=$(wait_window "Search What")
sleep 0.5
grab "$search" "$out/search-dialog.png"
focus_window "$search"
xdotool key Escape
sleep 0.5

# The print/save dialog, from the "Print Item Menu" button.
focus_window "$main"
click_at "$main" 540 14
print=$(wait_window "Printing...")
sleep 0.5
grab "$print" "$out/print-dialog.png"
focus_window "$print"
xdotool key Escape
sleep 0.5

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

# The roll dialog, from the list's context menu: a budget of 6000 GP, seed 4242.
focus_window "$main"
xdotool mousemove --window "$main" 60 75 click 3
sleep 0.8
xdotool key Down Return
roll=$(wait_window "Roll a Hoard")
focus_window "$roll"
eval "$(xdotool getwindowgeometry --shell "$roll")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool type --delay 20 "6000"
xdotool key Tab Tab
xdotool type --delay 20 "4242"
xdotool key Return
sleep 0.8
grab "$roll" "$out/roll-dialog.png"
xdotool key Escape
sleep 0.5

# The cards dialog, from the list's context menu, with its preview of the first page.
focus_window "$main"
xdotool mousemove --window "$main" 60 75 click 3
sleep 0.8
xdotool key Down Down Down Down Down Down Down Return
cards=$(wait_window "Print Cards")
sleep 1
grab "$cards" "$out/cards-dialog.png"
focus_window "$cards"
xdotool key Escape
sleep 0.5
# A page of the sample catalogue's cards, as printed.
cards_pdf=$(mktemp --suffix=.pdf)
"$bin/hoardex-tool" cards --source "$bin/Hoardex.dat" "$cards_pdf" 2>/dev/null
pdftoppm -r 110 -f 1 -l 1 -png -singlefile "$cards_pdf" "$out/cards-page"
rm -f "$cards_pdf"
echo "wrote $out/cards-page.png"

# An item window, from a double-click on a list line.
focus_window "$main"
xdotool mousemove --window "$main" 60 145 click --repeat 2 --delay 80 1
sleep 1
item=$(xdotool search --onlyvisible --name '.' | while read -r id; do
    [ "$(xdotool getwindowname "$id")" != "$caption" ] && echo "$id"; done | tail -n 1)
[ -n "$item" ] && grab "$item" "$out/item-window.png"


# The main window on a screen of twice the density: the same program at scale 2.
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
QT_SCALE_FACTOR=2 "$bin/hoardex" &
pid=$!
load=$(wait_window_size "$caption" 828x280)
focus_window "$load"
xdotool key Return
main=$(wait_window_size "$caption" 1262x878)
sleep 0.5
focus_window "$main"
click_at "$main" 120 260
sleep 0.3
grab "$main" "$out/main-window-scale2.png"
