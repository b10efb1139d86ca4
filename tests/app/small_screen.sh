#!/usr/bin/env bash
# The real program under openbox on a small screen (800 by 600): the main
# window, Check in (the largest dialog), the viewer and the help window are
# each wholly on the screen, frame and title bar included, so that every one
# can be moved and closed.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"
fail() { echo "small-screen: $*" >&2; exit 1; }
screen_width=800
screen_height=600

if [ "${2:-}" != "--on-display" ]; then
    for tool in Xvfb xdotool xprop openbox ci; do
        command -v "$tool" >/dev/null || fail "$tool is missing"
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/config LOGNAME=small ROOTDIR=/
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR
    mkdir -p "$HOME/proj/work" "$HOME/proj/rcs" "$XDG_CONFIG_HOME/quillmark"
    echo "int main;" >"$HOME/proj/work/main.c"
    (cd "$HOME/proj/work" && ci -q -u -t-first -mfirst main.c "$HOME/proj/rcs/main.c,v")
    printf '[Quillmark]\nConfirmExit=0\nWinPos=40,30\nProject1=proj,c:\\proj\\work,c:\\proj\\rcs,154,\nCurrProject=proj\n' \
        >"$XDG_CONFIG_HOME/quillmark/small.ini"
    VIRTUAL_SCREEN=${screen_width}x${screen_height}x24 with_virtual_display timeout 120 "$0" "$program" --on-display
    echo "small-screen: passed"
    exit 0
fi

# On the virtual display.
openbox >/dev/null 2>&1 &
wm=$!
pid=
trap 'kill $pid "$wm" 2>/dev/null || true' EXIT
sleep 1

# on_screen WINDOW WHAT: the window and the desktop's frame round it lie
# within the screen.
on_screen() {
    local left=0 right=0 top=0 bottom=0 extents
    sleep 0.3  # placed by the window manager
    eval "$(xdotool getwindowgeometry --shell "$1")"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
    local x0=$((X - left)) y0=$((Y - top)) x1=$((X + WIDTH + right)) y1=$((Y + HEIGHT + bottom))
    [ "$x0" -ge 0 ] && [ "$y0" -ge 0 ] && [ "$x1" -le "$screen_width" ] && [ "$y1" -le "$screen_height" ] ||
        fail "$2 spans ($x0,$y0)-($x1,$y1), off the ${screen_width}x$screen_height screen"
}

"$program" small.ini &
pid=$!
about=$(wait_for_window "About Quillmark" "$pid") || fail "no About box"
on_screen "$about" "the About box"
press "$about" Return
main=$(wait_for_window 'Quillmark - \[proj\]' "$pid") || fail "no main window"
on_screen "$main" "the main window"
press "$main" i
checkin=$(wait_for_window "Check in RCS files" "$pid") || fail "no Check in"
on_screen "$checkin" "Check in"
press "$checkin" Escape
wait_for_no_window "Check in RCS files" || fail "Check in stayed"
press "$main" alt+f h
history=$(wait_for_window "Display history of an RCS file" "$pid") || fail "no History"
press "$history" Home Return
viewer=$(wait_for_window 'RCS log of \[main\.c\]' "$pid") || fail "no viewer"
on_screen "$viewer" "the viewer"
press "$viewer" F1
help=$(wait_for_window 'Quillmark Help.*' "$pid") || fail "no help window"
on_screen "$help" "the help window"
