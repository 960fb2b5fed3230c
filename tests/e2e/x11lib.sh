# shellcheck shell=bash
# Helpers for driving the real program on an X server of its own (tests/e2e/own_xvfb.sh).
# Needs xdotool, xclip and ImageMagick's import.
#
# A script starts with
#     source "$here/x11lib.sh"
#     e2e_setup "$1"
# and then has $bin (the program's folder), $caption, $work (a folder of its
# own, removed at the end), a home and settings of its own, and fail; the
# program it starts with start_hoardex is ended with the script.

caption="Hoardex V 1.10 For Windows"

# e2e_setup BIN_DIR [WORK]: the start every script shares. The program runs
# under xcb; $work is a new folder (made from WORK when given: a mktemp
# template, or a folder name); HOME, the documents folder
# and the XDG folders are under $work/home, so that the program reads no
# settings, recovery copies or locks but its own and writes nothing of the
# user's. With HOARDEX_E2E_KEEP_STATE the state folder is left as it is.
e2e_setup() {
    bin=$1
    local where=${2:-}
    export QT_QPA_PLATFORM=xcb
    if [ -z "$where" ]; then
        work=$(mktemp -d)
    elif [[ $where == *XXXXXX* ]]; then
        work=$(mktemp -d "$where")
    else
        mkdir -p "$where"
        work=$where
    fi
    trap e2e_cleanup EXIT
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    if [ -z "${HOARDEX_E2E_KEEP_STATE:-}" ]; then
        export XDG_STATE_HOME="$HOME/.local/state"
        mkdir -p "$XDG_STATE_HOME"
    fi
}

# e2e_cleanup: at the end of the script, the program still running is ended
# and the work folder removed.
e2e_cleanup() {
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if [ -n "${work:-}" ]; then
        rm -rf "$work"
    fi
}

# fail MESSAGE: says what went wrong, keeps a picture of the screen as it was
# (in HOARDEX_E2E_SHOTS, else the temporary folder) and ends the script.
fail() {
    echo "FAIL: $*" >&2
    local shot
    shot="${HOARDEX_E2E_SHOTS:-${TMPDIR:-/tmp}}/$(basename "$0" .sh)-failed.png"
    if import -window root "$shot" 2>/dev/null; then
        echo "the screen at the failure: $shot" >&2
    fi
    exit 1
}

# start_hoardex [ARGS...]: starts the program; $pid is its process.
start_hoardex() {
    "$bin/hoardex" "$@" &
    pid=$!
}

# wait_main_window: the main window once it shows, focused, as $main.
wait_main_window() {
    main=$(wait_window_size "$caption" 631x439) || fail "the main window did not appear"
    focus_window "$main"
}

# open_from_load_dialog [FILE]: at the start's load dialog, OK on the file it
# proposes, or on FILE typed into its file name box; then wait_main_window.
open_from_load_dialog() {
    load=$(wait_window_size "$caption" 414x140) || fail "the load dialog did not appear"
    focus_window "$load"
    if [ $# -gt 0 ]; then
        click_at "$load" 150 37
        xdotool key --clearmodifiers ctrl+a
        xdotool type --delay 10 "$1"
    fi
    xdotool key Return
    wait_main_window
}

# wait_program_end [WHEN]: the program ends, with exit code 0.
wait_program_end() {
    local when=${1:+ $1} code=0
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end$when"
    wait "$pid" || code=$?
    pid=
    [ "$code" = 0 ] || fail "the program ended with exit code $code$when"
}

# exit_program: the top bar's Exit button; the program ends with exit code 0.
exit_program() {
    focus_window "$main"
    click_at "$main" 616 14
    wait_program_end "after Exit"
}

# save_list_as FILE: the top bar's Save button, FILE typed into the save
# dialog; the file is written within fifteen seconds.
save_list_as() {
    local dialog
    focus_window "$main"
    click_at "$main" 592 14
    dialog=$(wait_window "Save Data File Format as...") || fail "the save dialog did not appear"
    focus_window "$dialog"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$1"
    xdotool key Return
    for _ in $(seq 150); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    fail "saving the list wrote nothing to $1"
}

# wait_caption TEXT [SECONDS]: the main window's caption becomes TEXT.
wait_caption() {
    local secs=${2:-15}
    for _ in $(seq $((secs * 10))); do
        [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the caption is '$(xdotool getwindowname "$main" 2>/dev/null)', not '$1'"
}

# wait_window NAME [SECONDS]: prints the id of the newest visible window whose title is NAME.
wait_window() {
    local name=$1 secs=${2:-30} id
    for _ in $(seq $((secs * 10))); do
        id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no window named '$name' within ${secs}s" >&2
    return 1
}

# wait_window_gone NAME [SECONDS]: no visible window is named NAME any more.
wait_window_gone() {
    local name=$1 secs=${2:-30}
    for _ in $(seq $((secs * 10))); do
        xdotool search --onlyvisible --name "^${name}\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the window named '$name' is still there after ${secs}s" >&2
    return 1
}

# window_size ID: prints WIDTHxHEIGHT.
window_size() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'
}

# wait_window_size NAME SIZE [SECONDS]: the id of a visible window of that size named
# NAME, or whose name ends in " - NAME" (the main window puts its file first).
wait_window_size() {
    local name=$1 size=$2 secs=${3:-30} id
    for _ in $(seq $((secs * 10))); do
        for id in $(xdotool search --onlyvisible --name "(^| - )${name}\$" 2>/dev/null); do
            if [ "$(window_size "$id")" = "$size" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "no $size window named '$name' within ${secs}s" >&2
    return 1
}

# focus_window ID: gives the window the keyboard focus (there is no window manager).
focus_window() {
    timeout 3 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
}

# click_at ID X Y: a left click at a point of the window's client area.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

# copy_focused_text: selects all of the focused text box and prints it through
# the clipboard, once the program has put it there (an empty box gives nothing
# after five seconds).
copy_focused_text() {
    local text=""
    printf '' | xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    for _ in $(seq 50); do
        text=$(xclip -selection clipboard -o 2>/dev/null || true)
        [ -n "$text" ] && break
        sleep 0.1
    done
    printf '%s\n' "$text"
}

# pixel PNG X Y: the colour of one pixel of a picture, as #RRGGBB.
pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage txt:- | sed -n '2s/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p'
}

# visible_popups: how many menus of the program are open (a menu's window
# bears the application's name alone).
visible_popups() {
    local n=0 id
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = Hoardex ] && n=$((n + 1))
    done
    echo "$n"
}

# wait_popup: a menu of the program is open, within five seconds.
wait_popup() {
    for _ in $(seq 50); do
        [ "$(visible_popups)" -ge 1 ] && return 0
        sleep 0.1
    done
    return 1
}

# save_listed_from_menu FILE: in the list's open context menu, "Print or save
# the listed items…"; the dialog, switched to saving, writes them into FILE
# (the file name box types lower-case letters only).
save_listed_from_menu() {
    for _ in $(seq 6); do xdotool key Down; done
    xdotool key Return
    local dialog
    dialog=$(wait_window "Printing...") || fail "the print/save dialog did not open"
    focus_window "$dialog"
    click_at "$dialog" 190 16 # the mode panel: saving
    wait_window "Saving..." >/dev/null || fail "the dialog did not switch to saving"
    click_at "$dialog" 190 109 # the file name box
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.3
    click_at "$dialog" 52 70 # Minimized
    for _ in $(seq 50); do
        [ -s "$1" ] && ! xdotool search --onlyvisible --name "^Saving...\$" >/dev/null 2>&1 && break
        sleep 0.1
    done
    [ -s "$1" ] || fail "nothing saved to $1"
    sleep 0.5
}

# saved_names FILE [SEPARATOR]: the item names of a saved text file, in file
# order, one a line or between SEPARATOR.
saved_names() {
    python3 - "$1" "${2:-
}" <<'PY'
import sys
lines = open(sys.argv[1], encoding="cp1252", newline="").read().split("\r\n")
print(sys.argv[2].join(lines[i] for i in range(len(lines) - 2) if lines[i + 2].startswith("XP Value:")))
PY
}
