#!/usr/bin/env bash
# A paragraph typed into the description stays one paragraph, on a real X
# server with real typing: a paragraph of about 600 characters and a short
# second one are typed into the editor, the editor is left, the list is saved,
# then exported as CSV and Markdown through the print/save dialog. The data
# file holds the first paragraph as lines of at most 255 bytes, each but the
# last ending in a blank; the exports hold it whole, with no line break
# inside it.
# Usage: paragraphs_typed.sh BIN_DIR   (run under tests/e2e/own_xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
e2e_setup "$1"

printf 'Lantern of Second Thoughts\r\nH\r\n1500\r\n400\r\nHoard Notes p. 7\r\nOld text.\r\n\r\n\r\n' >"$work/list.txt"
"$bin/hoardex-tool" convert "$work/list.txt" "$work/list.dat" || fail "could not make the list"

paragraph=""
while [ ${#paragraph} -lt 600 ]; do
    paragraph+="Whoever carries it lit pauses for one breath before every rash deed. "
done
paragraph=${paragraph% }
second="It burns no oil, only patience."

start_hoardex
open_from_load_dialog "$work/list.dat"

click_at "$main" 440 250                       # the description
xdotool key --clearmodifiers ctrl+a Delete
xdotool type --delay 5 "$paragraph"
xdotool key Return Return
xdotool type --delay 5 "$second"
sleep 0.5
[ -n "${HOARDEX_E2E_SHOTS:-}" ] && import -window root "$HOARDEX_E2E_SHOTS/typed.png"
click_at "$main" 100 75                        # list line 0: leaving the editor stores the text

click_at "$main" 592 14                        # Save: the dialog proposes the list's file
saver=$(wait_window "Save Data File Format as...") || fail "no save dialog"
focus_window "$saver"
xdotool key Return
wait_caption "list.dat - $caption"             # saved: no longer marked changed
focus_window "$main"

# export FILE: the print/save dialog's Full output into FILE.
export_to() {
    click_at "$main" 516 14                    # Save an Item to File in Text Format
    local dialog
    dialog=$(wait_window "Saving...") || fail "no print/save dialog"
    focus_window "$dialog"
    click_at "$dialog" 150 109                 # the file name
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$1"
    click_at "$dialog" 90 46                   # Full
    for _ in $(seq 50); do
        [ -s "$1" ] && break
        sleep 0.1
    done
    [ -s "$1" ] || fail "nothing was written to $1"
    focus_window "$main"
}
export_to "$work/list.csv"
export_to "$work/list.md"
[ -n "${HOARDEX_E2E_SHOTS:-}" ] && cp "$work/list.dat" "$work/list.csv" "$work/list.md" "$HOARDEX_E2E_SHOTS/"

exit_program

python3 - "$work" "$paragraph" "$second" <<'PY' || fail "the paragraphs did not come through"
import struct, sys
work, paragraph, second = sys.argv[1:]
data = open(f"{work}/list.dat", "rb").read()
(desc_len,) = struct.unpack_from("<H", data, 171)
block = data[173:173 + desc_len]
lines, at = [], 0
while at < len(block):
    n = block[at]
    lines.append(block[at + 1:at + 1 + n].decode("cp1252"))
    at += 1 + n
first = lines[:-2]
ok = True
def check(cond, what):
    global ok
    if not cond:
        print(what, file=sys.stderr)
        ok = False
check(len(first) >= 3, f"the first paragraph is stored in {len(first)} lines: {lines}")
check(all(len(l) <= 255 for l in lines), "a stored line is over 255 bytes")
check(all(l.endswith(" ") for l in first[:-1]) and not first[-1].endswith(" "), f"lines: {lines}")
check("".join(first) == paragraph, "the stored lines do not make the paragraph")
check(lines[-2:] == ["", second], f"the last lines are {lines[-2:]}")
csv = open(f"{work}/list.csv", encoding="utf-8-sig", newline="").read()
check(f'"{paragraph}\n\n{second}"\r\n' in csv, f"the CSV holds:\n{csv}")
md = open(f"{work}/list.md", encoding="utf-8", newline="").read()
check(f"\n\n{paragraph}\n\n{second}\n\n" in md, f"the Markdown holds:\n{md}")
sys.exit(0 if ok else 1)
PY
echo "PASS: a typed paragraph of ${#paragraph} characters is stored as lines ending in blanks and exported whole as CSV and Markdown"
