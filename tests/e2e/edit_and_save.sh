#!/usr/bin/env bash
# Typing and saving as in every editor, in the real program on a real X server
# with real pointer clicks and keys: a paste from an empty clipboard (nothing
# copied yet on this server) changes nothing and the program goes on; Ctrl+N,
# then "name, Tab, 5000, Tab, 20000" makes an item of XP 5000 and GP 20000;
# Ctrl+S writes the list to its own file without a dialog; closing with
# unsaved changes asks Save / Discard / Cancel: Cancel keeps the window,
# Discard closes without writing, and Enter (Save, the default) writes the
# list to its file and closes.
# Usage: edit_and_save.sh BIN_DIR   (run under tests/e2e/own_xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
e2e_setup "$1"

# item FILE NAME: the item's line of the tool's dump, empty when it has none.
item() {
    "$bin/hoardex-tool" dump "$1" | python3 -c '
import json, sys
for line in sys.stdin:
    item = json.loads(line)
    if item["name"] == sys.argv[1]:
        print("xp=%d gp=%d desc=%s" % (item["xp"], item["gp"], " ".join(item.get("desc", []))))' "$2"
}

# start: the program on the list's file, its main window focused.
start() {
    start_hoardex "$work/hoard.dat"
    wait_main_window
    xdotool mousemove --window "$main" 300 200
    sleep 0.3
}

# ask_to_close: Ctrl+Q with unsaved changes brings the question up.
ask_to_close() {
    xdotool key --clearmodifiers ctrl+q
    box=$(wait_window "Confirm" 10) || fail "no question when closing with unsaved changes"
    focus_window "$box"
}

printf 'Amulet of Tides\r\nO\r\n10\r\n20\r\nNotes p. 1\r\nA line about the amulet.\r\n\r\n\r\n' >"$work/hoard.txt"
printf 'Boots of Mud\r\nO\r\n30\r\n40\r\nNotes p. 2\r\nA line about the boots.\r\n\r\n\r\n' >>"$work/hoard.txt"
"$bin/hoardex-tool" convert "$work/hoard.txt" "$work/hoard.dat" || fail "could not make the list"

start
[ "$(xdotool getwindowname "$main")" = "hoard.dat - $caption" ] || fail "caption: $(xdotool getwindowname "$main")"

# A paste with nothing copied: Ctrl+V and a middle click, in the description and in the name.
click_at "$main" 440 250 # the description
xdotool key --clearmodifiers ctrl+v
xdotool mousemove --window "$main" 440 250 click 2
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "a paste from the empty clipboard in the description ended the program"
click_at "$main" 450 58 # the name
xdotool key --clearmodifiers ctrl+v
xdotool mousemove --window "$main" 450 58 click 2
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "a paste from the empty clipboard in the name ended the program"
[ "$(copy_focused_text)" = "Amulet of Tides" ] || fail "the paste changed the name"

# A new item typed with Tab: Ctrl+N puts the caret in its name.
xdotool mousemove --window "$main" 300 200
xdotool key --clearmodifiers ctrl+n
wait_caption "hoard.dat* - $caption" # the item is there
sleep 0.3
xdotool type --delay 20 "Cloak of Dusk"
xdotool key Tab
xdotool type --delay 20 "5000"
xdotool key Tab
xdotool type --delay 20 "20000"
sleep 0.3
# Ctrl+S: written to the list's own file at once, no dialog.
xdotool key --clearmodifiers ctrl+s
for _ in $(seq 150); do [ -n "$(item "$work/hoard.dat" "Cloak of Dusk")" ] && break; sleep 0.1; done
xdotool search --onlyvisible --name "^Save Data File Format as...\$" >/dev/null 2>&1 && fail "Ctrl+S opened a dialog"
[ "$(item "$work/hoard.dat" "Cloak of Dusk")" = "xp=5000 gp=20000 desc=" ] \
    || fail "the new item was saved as '$(item "$work/hoard.dat" "Cloak of Dusk")', not XP 5000 and GP 20000"
wait_caption "hoard.dat - $caption" # no longer marked changed

# Typed, not saved: Cancel (Escape) keeps the window; Discard closes without writing.
before=$(md5sum <"$work/hoard.dat")
click_at "$main" 440 250
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 10 " Smells of rain."
sleep 0.3
ask_to_close
xdotool key Escape
# The question is gone before the next Ctrl+Q, which must find a new one.
wait_window_gone Confirm 10 || fail "the question stayed after Cancel"
kill -0 "$pid" 2>/dev/null || fail "Cancel closed the program"
[ -n "$(xdotool search --onlyvisible --pid "$pid" --name "hoard.dat\\*? - $caption" 2>/dev/null)" ] \
    || fail "the main window is gone after Cancel"
focus_window "$main"
xdotool mousemove --window "$main" 300 200
ask_to_close
click_at "$box" 363 62 # Discard
wait_program_end "after Discard"
[ "$(md5sum <"$work/hoard.dat")" = "$before" ] || fail "Discard wrote the file"

# Again, and Enter: Save, the default, writes the list to its file and closes.
start
click_at "$main" 440 250
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 10 " Smells of rain."
sleep 0.3
ask_to_close
xdotool key Return
wait_program_end "after Save"
case "$(item "$work/hoard.dat" "Cloak of Dusk")$(item "$work/hoard.dat" "Amulet of Tides")" in
*"Smells of rain."*) ;;
*) fail "Save on closing did not write the description typed" ;;
esac
echo "PASS: an empty paste changed nothing; the item typed with Tab was saved by Ctrl+S without a dialog;" \
    "Cancel kept the window, Discard wrote nothing, Save wrote the list"
