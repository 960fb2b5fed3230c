#!/usr/bin/env bash
# The cards dialog in the real program, on a real X server, with real pointer
# clicks and keys: the list's context menu opens "Print Cards" with its preview
# of the first page drawn, Print (with no printer installed) offers a PDF file,
# and the file holds a card for every listed item, nine to a page.
# Usage: cards_dialog.sh BIN_DIR   (run under tests/e2e/own_xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
e2e_setup "$1" /tmp/hoardex-cards-XXXXXX

# With a printer installed, Print would print for real.
if command -v lpstat >/dev/null 2>&1 && [ -n "$(lpstat -a 2>/dev/null)" ]; then
    echo "SKIP: a printer is installed"
    exit 0
fi

"$bin/hoardex-tool" dump "$bin/Hoardex.dat" >"$work/dump.jsonl"
count=$(wc -l <"$work/dump.jsonl")

start_hoardex
open_from_load_dialog
sleep 0.5

# The menu's "Print cards of the listed items…": the seventh entry.
xdotool mousemove --window "$main" 60 75 click 3
sleep 0.8
xdotool key Down Down Down Down Down Down Down Return
cards=$(wait_window "Print Cards") || fail "the cards dialog did not open"
focus_window "$cards"
sleep 0.8
# The preview on the right holds ink: the first page's cards are drawn.
import -window "$cards" "$work/dialog.png"
size=$(identify -format '%w %h' "$work/dialog.png")
width=${size% *}
height=${size#* }
ink=$(convert "$work/dialog.png" -crop "$((width / 2))x$((height - 40))+$((width / 2))+20" +repage -colorspace Gray \
    -format '%[fx:mean]' info:)
awk -v m="$ink" 'BEGIN { exit !(m < 0.97 && m > 0.5) }' || fail "the preview is blank or missing (mean $ink)"

# Print is the default button: no printer, so the PDF file is offered.
eval "$(xdotool getwindowgeometry --shell "$cards")"
xdotool mousemove $((X + WIDTH / 4)) $((Y + HEIGHT / 2))
xdotool key Return
box=$(wait_window "No Printer") || fail "no offer of a PDF file without a printer"
focus_window "$box"
xdotool key Return
save=$(wait_window "Save printed pages as...") || fail "the PDF file dialog did not open"
focus_window "$save"
eval "$(xdotool getwindowgeometry --shell "$save")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/cards.pdf"
xdotool key Return
for _ in $(seq 100); do [ -s "$work/cards.pdf" ] && break; sleep 0.1; done
[ -s "$work/cards.pdf" ] || fail "no PDF file was written"
sleep 0.5

pages=$(pdfinfo "$work/cards.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = $(((count + 8) / 9)) ] || fail "$pages pages for $count items, not $(((count + 8) / 9))"
pdftotext -raw "$work/cards.pdf" "$work/cards.txt"
python3 - "$work/dump.jsonl" "$work/cards.txt" <<'PY' || fail "an item's name is missing from the cards"
import json, sys
# A long name takes two lines of its card.
text = " ".join(open(sys.argv[2], encoding="utf-8").read().split())
names = [" ".join(i["name"].split()) for i in map(json.loads, open(sys.argv[1], encoding="utf-8"))]
missing = [n for n in names if n not in text]
print("\n".join(missing), file=sys.stderr)
sys.exit(1 if missing else 0)
PY
echo "PASS: the cards dialog showed its preview and wrote $pages pages of cards for $count items as a PDF file"
