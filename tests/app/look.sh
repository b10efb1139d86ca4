#!/usr/bin/env bash
# Takes screenshots of the real program on a virtual display with openbox,
# for a person to look at (not run by the tests): the About box, a start-up
# warning, the File menu with an item highlighted, Check in with the focus on
# an empty list, the Project dialog with the focus on its drop-down list, and
# the question before a project is deleted.
#   tests/app/look.sh BUILD_DIR OUT_DIR [SCALE]
set -euo pipefail
build=$(readlink -f "$1")
out=$(mkdir -p "$2" && readlink -f "$2")
scale=${3:-1}
here=$(dirname "$(readlink -f "$0")")
# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"

if [ "${4:-}" != "--on-display" ]; then
    for tool in Xvfb xdotool openbox import; do
        command -v "$tool" >/dev/null || { echo "look: $tool is missing" >&2; exit 1; }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/config ROOTDIR=/
    unset LOGNAME QT_QPA_PLATFORM WAYLAND_DISPLAY
    mkdir -p "$HOME/proj/work" "$HOME/proj/rcs" "$XDG_CONFIG_HOME/quillmark"
    touch "$HOME/proj/work/a.c"
    printf '[Quillmark]\nConfirmExit=0\nWinPos=40,30\nProject1=proj,c:\\proj\\work,c:\\proj\\rcs,154,\nCurrProject=proj\n' \
        >"$XDG_CONFIG_HOME/quillmark/look.ini"
    with_virtual_display timeout 120 "$0" "$build" "$out" "$scale" --on-display
    echo "look: screenshots in $out"
    exit 0
fi

# On the virtual display.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
shot() { sleep 0.5; import -window root "$out/$1.png"; }
QT_SCALE_FACTOR=$scale "$build/quillmark" look.ini &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null || true' EXIT
about=$(wait_for_window "About Quillmark" "$pid")
shot about
press "$about" Return
warning=$(wait_for_window "Quillmark" "$pid")
shot warning
press "$warning" Return
main=$(wait_for_window 'Quillmark - \[proj\]' "$pid")
press "$main" alt+f Down
shot menu
xdotool key Up Return
checkin=$(wait_for_window "Check in RCS files" "$pid")
press "$checkin" Tab
shot checkin
press "$checkin" Escape
wait_for_no_window "Check in RCS files"
press "$main" alt+p p
project=$(wait_for_window "Project" "$pid")
shot project
press "$project" Tab Tab Tab Return  # the combo, Add, Modify, Delete
question=$(wait_for_window "Delete RCS project" "$pid")
shot delete
press "$question" n
press "$project" Escape
