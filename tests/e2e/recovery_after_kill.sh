#!/usr/bin/env bash
# Nothing typed is lost when the program dies: on a real X server, an item is
# renamed, one added and one deleted in the running program, and the added
# one's description and source typed without leaving the editor; after a pause
# the program is killed with SIGKILL. Started again, it offers the recovery copy
# before the load dialog; restored and saved, the file holds exactly what was
# typed (compared through hoardex-tool dump). A clean exit leaves no copy.
# Usage: recovery_after_kill.sh BIN_DIR   (run under tests/e2e/own_xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x11lib.sh"
e2e_setup "$1"
copies="$XDG_STATE_HOME/hoardex"

list="$work/list.dat"
cp "$bin/Hoardex.dat" "$list"
"$bin/hoardex-tool" dump "$list" >"$work/before.jsonl"

# type_into ID X Y TEXT: replaces the text of the box at X,Y of window ID.
type_into() {
    click_at "$1" "$2" "$3"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$4"
    sleep 0.3
}

# copy_holding TEXT...: the newest recovery copy holds every TEXT, within 30 seconds.
copy_holding() {
    local copy text held
    for _ in $(seq 300); do
        copy=$(ls -t "$copies"/*.hoardex-recovery 2>/dev/null | head -n 1 || true)
        held=${copy:+yes}
        for text in "$@"; do
            [ -n "$held" ] && grep -qaF -- "$text" "$copy" || held=
        done
        [ -n "$held" ] && return 0
        sleep 0.1
    done
    return 1
}

# --- First run: open the copy of the sample, edit, add, delete, then die.
start_hoardex
open_from_load_dialog "$list"

click_at "$main" 100 75                        # list line 0
click_at "$main" 300 60                        # its name
edited_from=$(copy_focused_text)
type_into "$main" 300 60 "Edited By Hand"
click_at "$main" 100 75                        # leaving the editor stores the edit

click_at "$main" 390 14                        # Add: a new item, shown in the editor
type_into "$main" 300 60 "Added By Hand"
type_into "$main" 430 94 "1234"                # its XP value
click_at "$main" 100 75

# List line 1, in the list's order (case-insensitive) after the rename and
# the add. A click on a button while the editor has the focus leaves the
# editor, which selects another line: Delete is clicked straight from the list.
deleted=$(python3 - "$work/before.jsonl" "$edited_from" <<'PY'
import json, sys
names = [json.loads(line)["name"] for line in open(sys.argv[1], encoding="utf-8")]
names = ["Edited By Hand" if n == sys.argv[2] else n for n in names] + ["Added By Hand"]
print(sorted(names, key=str.casefold)[1])
PY
)
click_at "$main" 100 90                        # list line 1
click_at "$main" 414 14                        # Delete, then OK in the question
confirm=$(wait_window Confirm) || fail "Delete did not ask"
focus_window "$confirm"
xdotool key Return
wait_window_gone Confirm 10 || fail "the question stayed after OK"

# The copy is written about two seconds after the last change.
copy_holding "Edited By Hand" "Added By Hand" || fail "no recovery copy with the edits in $copies"

# The delete selected the next line's item; list line 0 is the added item.
# Its description and source are typed into and the editor is never left:
# the program dies with them still in the editor.
focus_window "$main"
click_at "$main" 100 75                        # list line 0
click_at "$main" 300 60
[ "$(copy_focused_text)" = "Added By Hand" ] || fail "the editor does not show the added item after the delete"
click_at "$main" 440 250                       # the description
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 "Typed, never left."
click_at "$main" 450 394                       # the source
xdotool key --clearmodifiers End
xdotool type --delay 30 "Page typed"
# The copy's next write has landed: it holds what is still in the editor.
copy_holding "Typed, never left." "Page typed" || fail "the recovery copy never took what was typed in the editor"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
[ "$(cat "$work/before.jsonl")" = "$("$bin/hoardex-tool" dump "$list")" ] || fail "the file changed before any save"

# --- Second run: the offer comes before the load dialog; Yes restores.
start_hoardex
question=$(wait_window "$caption") || fail "no window at the second start"
size=$(window_size "$question")
[ "$size" != 414x140 ] || fail "the load dialog came first, not the offer to restore"
focus_window "$question"
xdotool key Return                             # Yes
main=$(wait_window_size "$caption" 631x439) || fail "the restored list did not open"
wait_caption "list.dat* - $caption"            # the restored list is marked as changed
focus_window "$main"
click_at "$main" 592 14                        # Save: the dialog proposes the list's file
saver=$(wait_window "Save Data File Format as...") || fail "no save dialog"
focus_window "$saver"
xdotool key Return
wait_caption "list.dat - $caption"             # saved
exit_program                                   # saved, so nothing is asked
if ls "$copies"/*.hoardex-recovery >/dev/null 2>&1; then
    fail "a recovery copy is left after the save and a clean exit"
fi

# What was typed, made from the file as it was.
"$bin/hoardex-tool" dump "$list" >"$work/after.jsonl"
python3 - "$work/before.jsonl" "$work/after.jsonl" "$edited_from" "$deleted" <<'PY'
import json, sys
before = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
after = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8")]
edited_from, deleted = sys.argv[3], sys.argv[4]
expected = []
for item in before:
    item = dict(item)
    if item["name"] == edited_from:
        item["name"] = "Edited By Hand"
    expected.append(item)
expected.append({"name": "Added By Hand", "kind": 6, "xp": 1234, "gp": 0, "source": "Page typed",
                 "desc": ["Typed, never left."]})
names = [item["name"] for item in expected]
assert names.count(deleted) == 1, f"the deleted name {deleted!r} is not one item's"
expected = [item for item in expected if item["name"] != deleted]
if after != expected:
    for i, (a, e) in enumerate(zip(after, expected)):
        if a != e:
            print(f"item {i}: saved {a}\n expected {e}", file=sys.stderr)
            break
    print(f"saved {len(after)} items, expected {len(expected)}", file=sys.stderr)
    sys.exit(1)
PY
echo "PASS: renamed '$edited_from', added one, deleted '$deleted', typed in the editor; restored after SIGKILL and saved as typed"
