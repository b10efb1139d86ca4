#!/usr/bin/env bash
# The real program under openbox: a message box that a dialog shows while
# it opens, before the dialog itself is on the screen (Check out's "No files
# need to be checked out."), stays above the main window that it blocks
# when the user clicks that window, and still takes its answer.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"
fail() { echo "box-above-owner: $*" >&2; exit 1; }

if [ "${2:-}" != "--on-display" ]; then
    for tool in Xvfb xdotool xprop openbox ci; do
        command -v "$tool" >/dev/null || fail "$tool is missing"
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/config LOGNAME=boxes ROOTDIR=/
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    mkdir -p "$HOME/proj/work" "$HOME/proj/rcs" "$XDG_CONFIG_HOME/quillmark"
    echo "int main;" >"$HOME/proj/work/main.c"
    (cd "$HOME/proj/work" && ci -q -u -t-first -mfirst main.c "$HOME/proj/rcs/main.c,v")
    printf '[Quillmark]\nConfirmExit=0\nConfirmEmptySuggest=1\nWinPos=40,30\nProject1=proj,c:\\proj\\work,c:\\proj\\rcs,154,\nCurrProject=proj\n' \
        >"$XDG_CONFIG_HOME/quillmark/boxes.ini"
    with_virtual_display timeout 100 "$0" "$program" --on-display
    echo "box-above-owner: passed"
    exit 0
fi

# On the virtual display.
openbox >/dev/null 2>&1 &
wm=$!
pid=
trap 'kill $pid "$wm" 2>/dev/null || true' EXIT
sleep 1

# above LOWER UPPER: true when the window manager stacks UPPER above LOWER.
above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# *//p' | tr -d ' ' | tr ',' '\n')
    local low high
    low=$(grep -n -i "^$(printf '0x%x' "$1")\$" <<<"$order" | cut -d: -f1)
    high=$(grep -n -i "^$(printf '0x%x' "$2")\$" <<<"$order" | cut -d: -f1)
    [ -n "$low" ] && [ -n "$high" ] && [ "$high" -gt "$low" ]
}

"$program" boxes.ini &
pid=$!
about=$(wait_for_window "About Quillmark" "$pid") || fail "no About box"
press "$about" Return
main=$(wait_for_window 'Quillmark - \[proj\]' "$pid") || fail "no main window"
wait_for_no_window "About Quillmark" || fail "the About box stayed"
sleep 0.5  # the main window takes the keys back

press "$main" o
box=$(wait_for_window "Quillmark" "$pid") || fail "no box saying there is nothing to check out"
sleep 0.5
above "$main" "$box" || fail "the box opened below the main window"
# A click in the middle of the main window, which the box blocks.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.5
above "$main" "$box" || fail "a click on the main window buried the box under it"
press "$box" Return
checkout=$(wait_for_window "Check out RCS files" "$pid") || fail "the box took no answer"
press "$checkout" Escape
wait_for_no_window "Check out RCS files" || fail "Check out stayed"
press "$main" e
status=0
wait_for_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "quillmark ended with $status"
