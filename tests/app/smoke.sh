#!/usr/bin/env bash
# Starts the real program on a virtual display with a settings file of its
# own, answers the About box and leaves through the Exit key, as a user at
# the keyboard would (xdotool types real key events into the focused window).
# Passes when the program ends with 0 and has written the Iconic key.
set -euo pipefail
program=$(readlink -f "$1")

if [ "${2:-}" != "--on-display" ]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "smoke: $tool is missing" >&2; exit 1; }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/config LOGNAME=smoke ROOTDIR=/
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/quillmark"
    printf '[Quillmark]\r\nConfirmExit=0\r\nWinPos=40,30\r\n' >"$XDG_CONFIG_HOME/quillmark/smoke.ini"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program" --on-display
    grep -q '^Iconic=0' "$XDG_CONFIG_HOME/quillmark/smoke.ini" ||
        { echo "smoke: Iconic was not written" >&2; cat "$XDG_CONFIG_HOME/quillmark/smoke.ini" >&2; exit 1; }
    echo "smoke: passed"
    exit 0
fi

# On the virtual display.
wait_for_window() {
    local name=$1 id=""
    for _ in $(seq 1 200); do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || { echo "smoke: the program ended early" >&2; return 1; }
        sleep 0.1
    done
    echo "smoke: no window '$name'" >&2
    return 1
}

"$program" smoke.ini &
pid=$!

about=$(wait_for_window "About Quillmark")
xdotool windowfocus --sync "$about"
xdotool key --clearmodifiers Return

main=$(wait_for_window 'Quillmark - \[\]')
# The About box is gone once the main window takes the focus and the key.
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^About Quillmark\$" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers e

status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "smoke: exit code $status" >&2; exit 1; }
