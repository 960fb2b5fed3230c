#!/usr/bin/env bash
# The installed program, as a user without write access to the install folder
# meets it: the Debian package is unpacked into a scratch folder, the program is
# started through its command on the PATH, the load dialog proposes the
# installed Hoardex.dat and opens it; saving over it fails with a message that
# says the folder is read-only, and saving elsewhere works.
# Usage: installed_program.sh PACKAGE.deb
set -euo pipefail
deb=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
# On an X server of its own that any local user may use (the program runs as another user).
if [ -z "${HOARDEX_E2E_OWN_SERVER:-}" ]; then
    exec env HOARDEX_E2E_OWN_SERVER=1 bash "$here/own_xvfb.sh" -s "-screen 0 1024x768x24 -ac" bash "$0" "$@"
fi
source "$here/x11lib.sh"

scratch=$(mktemp -d /tmp/hoardex-installed-XXXXXX)
chmod 755 "$scratch"
cleanup() {
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
    chmod -R u+w "$scratch" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
# A state folder of the run's own, so that no recovery copy or lock of another
# program is offered; any user may write in it (the program runs as another user).
export XDG_STATE_HOME="$scratch/state"
mkdir -m 1777 "$XDG_STATE_HOME"

dpkg-deb -x "$deb" "$scratch/root"
prefix=$scratch/root/usr
[ -x "$prefix/bin/hoardex" ] && [ -x "$prefix/bin/hoardex-tool" ] || fail "the package has no hoardex or hoardex-tool command"
[ -f "$prefix/share/applications/hoardex.desktop" ] || fail "the package has no desktop entry"
[ -f "$prefix/share/icons/hicolor/256x256/apps/hoardex.png" ] || fail "the package has no application icon"
installed=$prefix/lib/hoardex

# The package's desktop metadata, manual pages, completion and lintian's verdict.
metainfo=$prefix/share/metainfo/org.example.hoardex.metainfo.xml
[ -f "$metainfo" ] || fail "the package has no AppStream metainfo file"
appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/appstream.log" 2>&1 \
    || { cat "$scratch/appstream.log" >&2; fail "appstreamcli does not accept the metainfo file"; }
grep -q '^Exec=hoardex %f$' "$prefix/share/applications/hoardex.desktop" \
    || fail "the desktop entry does not pass the file to the program"
for page in hoardex hoardex-tool; do
    man_file=$prefix/share/man/man1/$page.1.gz
    [ -f "$man_file" ] || fail "the package has no manual page $page(1)"
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$man_file" >"$scratch/man.txt" 2>"$scratch/man.err" \
        || fail "man cannot show $page(1)"
    [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err" >&2; fail "man warns about $page(1)"; }
    grep -q "^NAME" "$scratch/man.txt" || fail "$page(1) has no NAME section"
done
# Every link of the installed README leads somewhere: a web address, or a file the package holds.
readme=$prefix/share/doc/hoardex/README.md
[ -f "$readme" ] || fail "the package has no README"
grep -q '^# Hoardex' "$readme" || fail "the installed README is not the program's"
for target in $(grep -oE '\]\([^) ]+\)' "$readme" | sed 's/^](//; s/)$//'); do
    case $target in http://* | https://*) continue ;; esac
    [ -e "$(dirname "$readme")/${target%%#*}" ] || fail "the installed README links to $target, which the package does not hold"
done
completion=$prefix/share/bash-completion/completions/hoardex-tool
[ -f "$completion" ] || fail "the package has no bash completion for hoardex-tool"
# Every command of the tool's usage text is offered, and each command's options.
# No command: the usage, exit status 2. A command's line that goes on on the
# next one (indented, not starting with the tool's name) is joined to it.
tool_usage=$("$prefix/bin/hoardex-tool" 2>&1 | awk '
    /^ +[^ ]/ && $1 != "hoardex-tool" && NR > 1 { line = line " " $0; next }
    { if (NR > 1) print line; line = $0 }
    END { print line }' || true)
usage_commands=$(echo "$tool_usage" | awk '{ for (i = 1; i < NF; i++) if ($i == "hoardex-tool") print $(i + 1) }' | tr '|' '\n' | sort -u)
complete_words() {
    bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _hoardex_tool; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@" | sort -u
}
[ -n "$usage_commands" ] || fail "hoardex-tool printed no usage"
[ "$(complete_words hoardex-tool "")" = "$usage_commands" ] \
    || fail "the completion offers '$(complete_words hoardex-tool "" | tr '\n' ' ')', the tool has '$(echo $usage_commands)'"
for command in $usage_commands; do
    [[ $command == -* ]] && continue # an option of the tool itself (--help), not a command
    usage_options=$(echo "$tool_usage" | grep -E "hoardex-tool $command( |\$)" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [ "$(complete_words hoardex-tool "$command" --)" = "$usage_options" ] \
        || fail "the completion offers '$(complete_words hoardex-tool "$command" -- | tr '\n' ' ')' after $command, the tool has '$(echo $usage_options)'"
done
lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 \
    || { cat "$scratch/lintian.log" >&2; fail "lintian finds errors or warnings in the package"; }

# The command line needs no display for --help and --version; an unknown option is named.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/hoardex" --version) \
    || fail "hoardex --version failed"
[ "$version" = "Hoardex 1.10" ] || fail "hoardex --version printed '$version'"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/hoardex" --help >"$scratch/help.txt" \
    || fail "hoardex --help failed"
grep -q -- '--version' "$scratch/help.txt" && grep -q '^Usage: hoardex' "$scratch/help.txt" \
    || fail "hoardex --help does not show the options"
code=0
env -u DISPLAY "$prefix/bin/hoardex" --no-such-option >/dev/null 2>"$scratch/option.err" || code=$?
[ "$code" = 2 ] || fail "an unknown option ended with exit code $code, not 2"
grep -q "no-such-option" "$scratch/option.err" || fail "the message does not name the unknown option"

# Run as a user who may not write in the install folder: "nobody" when we are
# root, else ourselves with the folder made read-only.
outdir=$scratch/home
mkdir -p "$outdir"
if [ "$(id -u)" = 0 ]; then
    chown 65534:65534 "$outdir"
    chmod 700 "$outdir"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$outdir" XDG_CONFIG_HOME="$outdir/.config")
else
    chmod a-w "$installed"
    as_user=(env HOME="$outdir" XDG_CONFIG_HOME="$outdir/.config")
fi

for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

cd "$outdir"
"${as_user[@]}" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$outdir" "$prefix/bin/hoardex" &
pid=$!

load=$(wait_window_size "$caption" 414x140) || fail "the load dialog did not appear"
focus_window "$load"
click_at "$load" 150 37
proposed=$(copy_focused_text)
[ "$proposed" = "$installed/Hoardex.dat" ] || fail "the load dialog proposed '$proposed', not '$installed/Hoardex.dat'"
xdotool key Return
wait_main_window

# Save over the installed file: refused with the program's I/O error box (its
# text is built and tested in test_filenames), the installed file untouched.
before=$(sha256sum "$installed/Hoardex.dat")
focus_window "$main"
click_at "$main" 592 14
dialog=$(wait_window "Save Data File Format as...") || fail "the save dialog did not appear"
focus_window "$dialog"
xdotool key Return
box=$(wait_window "Hoardex" 10) || fail "no message after saving into the install folder"
[ "$(window_size "$box")" != 631x439 ] || fail "no message box after saving into the install folder"
[ "$(sha256sum "$installed/Hoardex.dat")" = "$before" ] || fail "the installed Hoardex.dat changed"
ls -A "$installed" | grep -q '^\.' && fail "a temporary file was left in the install folder"
focus_window "$box"
xdotool key Return
wait_window_gone Hoardex 10 || fail "the message stayed after its OK"

# Save in a folder of the user's own: it works and holds the same items.
save_list_as "$outdir/my-items.dat"
cmp <("$prefix/bin/hoardex-tool" dump "$installed/Hoardex.dat") <("$prefix/bin/hoardex-tool" dump "$outdir/my-items.dat") \
    || fail "the saved list differs from the one opened"

# The installed tool, as the same user. A file of theirs made read-only is
# refused, whatever the folder allows, and stays as it was.
small=$scratch/small.txt
printf 'Ring of Tests\r\nR\r\n1\r\n2\r\nHere\r\nIt rings.\r\n\r\n\r\n' >"$small"
chmod 644 "$small"
printf 'old' >"$outdir/ro.dat"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$outdir/ro.dat"
chmod 444 "$outdir/ro.dat"
if "${as_user[@]}" "$prefix/bin/hoardex-tool" convert "$small" "$outdir/ro.dat" 2>"$scratch/err"; then
    fail "the tool saved over a read-only file"
fi
grep -qF "$outdir/ro.dat: File access denied." "$scratch/err" || fail "no access message for a read-only file: $(cat "$scratch/err")"
[ "$(cat "$outdir/ro.dat")" = old ] || fail "the read-only file changed"
# A file of theirs in a folder they may not write in is saved in place.
locked=$scratch/locked
mkdir -p "$locked"
printf 'old' >"$locked/mine.dat"
if [ "$(id -u)" = 0 ]; then chown 65534:65534 "$locked/mine.dat"; else chmod 555 "$locked"; fi
"${as_user[@]}" "$prefix/bin/hoardex-tool" convert "$small" "$locked/mine.dat" \
    || fail "the tool could not save the user's file in a folder they may not write in"
chmod 755 "$locked"
[ "$(ls -A "$locked")" = mine.dat ] || fail "saving in place left other files: $(ls -A "$locked")"
"$prefix/bin/hoardex-tool" dump "$locked/mine.dat" | grep -q '"name": "Ring of Tests"' || fail "the file saved in place does not hold the item"
# Cards from the installed tool, drawn by the library it loads from the program's folder.
"${as_user[@]}" XDG_RUNTIME_DIR="$outdir" "$prefix/bin/hoardex-tool" cards --backs "$installed/Hoardex.dat" "$outdir/cards.pdf" 2>"$scratch/err" \
    || fail "the installed tool wrote no cards: $(cat "$scratch/err")"
"$prefix/bin/hoardex-tool" dump "$installed/Hoardex.dat" >"$scratch/items.jsonl"
first_name=$(sed -n '1s/^{"name": "\([^"]*\)".*/\1/p' "$scratch/items.jsonl")
pdftotext -raw "$outdir/cards.pdf" "$scratch/cards.txt"
grep -qF "$first_name" "$scratch/cards.txt" || fail "the cards do not show '$first_name'"

exit_program   # nothing changed, so no question

# A file given on the command line opens straight into the main window, named in its caption.
"${as_user[@]}" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$outdir" "$prefix/bin/hoardex" "$outdir/my-items.dat" &
pid=$!
main=$(wait_window_size "$caption" 631x439) || fail "the file given on the command line did not open in the main window"
wait_caption "my-items.dat - $caption"
{ xdotool search --onlyvisible --name "^${caption}\$" || true; } | while read -r id; do
    [ "$(window_size "$id")" != 414x140 ] || fail "the load dialog came although the file could be read"
done
exit_program
echo "PASS: installed program proposed $proposed, refused the read-only folder with a message, saved elsewhere, opened a file from its command line; the tool refused a read-only file, saved in place in a locked folder and wrote cards"
