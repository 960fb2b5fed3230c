# Helpers for driving the real program on an X server of its own (tests/e2e/own_xvfb.sh).
# Needs xdotool and xclip.

# Each run has a state folder of its own, so that no recovery copy or lock
# of another program is offered to the program under test.
if [ -z "${HOARDEX_E2E_KEEP_STATE:-}" ]; then
    XDG_STATE_HOME=$(mktemp -d)
    chmod 1777 "$XDG_STATE_HOME" # the installed program runs as another user
    export XDG_STATE_HOME
fi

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

# copy_focused_text: selects all of the focused text box and prints it through the clipboard.
copy_focused_text() {
    printf '' | xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    xclip -selection clipboard -o 2>/dev/null
}
