#!/usr/bin/env bash
# The real program under openbox on a virtual display, driven only by keys
# (xdotool), as a user without a mouse drives it:
# - Alt+Hyphen opens the main window's system menu (openbox keeps Alt+Space),
#   and its last item opens Check out; F1 there opens the dialog's help.
# - Left from the File menu reaches the system menu as well.
# - Check in of a new file: Space moves it to Selected, Tab reaches the
#   description, Tab and Enter press OK; the RCS file is made.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"
fail() { echo "keyboard: $*" >&2; exit 1; }

if [ "${2:-}" != "--on-display" ]; then
    for tool in Xvfb xdotool openbox ci; do
        command -v "$tool" >/dev/null || fail "$tool is missing"
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/config LOGNAME=keys ROOTDIR=/
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    mkdir -p "$HOME/proj/work" "$HOME/proj/rcs" "$XDG_CONFIG_HOME/quillmark"
    echo "int main;" >"$HOME/proj/work/main.c"
    printf '[Quillmark]\nConfirmExit=0\nConfirmEmptySuggest=0\nWinPos=40,30\nProject1=proj,c:\\proj\\work,c:\\proj\\rcs,154,\nCurrProject=proj\n' \
        >"$XDG_CONFIG_HOME/quillmark/keys.ini"
    with_virtual_display timeout 150 "$0" "$program" --on-display
    [ -f "$HOME/proj/rcs/main.c" ] || [ -f "$HOME/proj/rcs/main.c,v" ] ||
        { ls -l "$HOME/proj/rcs" >&2; fail "Check in made no RCS file"; }
    echo "keyboard: passed"
    exit 0
fi

# On the virtual display.
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
sleep 1

# keys WINDOW KEY...: one key at a time into the window, as typed.
keys() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.2
    done
}

"$program" keys.ini &
pid=$!
about=$(wait_for_window "About Quillmark" "$pid") || fail "no About box"
keys "$about" Return
main=$(wait_for_window 'Quillmark - \[proj\]' "$pid") || fail "no main window"
wait_for_no_window "About Quillmark" || fail "the About box stayed"

keys "$main" alt+minus Up Return
checkout=$(wait_for_window "Check out RCS files" "$pid") || fail "Alt+Hyphen and its menu did not open Check out"
keys "$checkout" F1
help=$(wait_for_window "Quillmark Help - Check out" "$pid") || fail "F1 opened no help"
keys "$help" Escape
wait_for_no_window "Quillmark Help - Check out" || fail "the help stayed"
keys "$checkout" Escape
wait_for_no_window "Check out RCS files" || fail "Check out stayed"

keys "$main" alt+f Left Up Return
checkout=$(wait_for_window "Check out RCS files" "$pid") || fail "Left from the File menu did not reach the system menu"
keys "$checkout" Escape
wait_for_no_window "Check out RCS files" || fail "Check out stayed"

# Nothing to check in: the dialog lists the new file for a first check-in.
keys "$main" i
checkin=$(wait_for_window "Check in RCS files" "$pid") || fail "no Check in"
# Available, Selected, Select All, Reset, Project, the symbolic name, New,
# Lock after check in: the description is the eighth Tab stop after the list.
keys "$checkin" space Tab Tab Tab Tab Tab Tab Tab Tab f i r s t Tab Return
wait_for_no_window "Check in RCS files" || fail "Check in stayed open"
keys "$main" e
status=0
wait_for_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "quillmark ended with $status"
