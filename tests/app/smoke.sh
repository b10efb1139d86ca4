#!/usr/bin/env bash
# Starts the real program on a virtual display with a settings file of its
# own, answers the About box and leaves through the Exit key, as a user at
# the keyboard would (xdotool types real key events into the focused window).
# Passes when the program ends with 0 and has written the Iconic key.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"

if [ "${2:-}" != "--on-display" ]; then
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "smoke: $tool is missing" >&2; exit 1; }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export HOME=$work/home XDG_CONFIG_HOME=$work/config LOGNAME=smoke ROOTDIR=/
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/quillmark"
    printf '[Quillmark]\r\nConfirmExit=0\r\nWinPos=40,30\r\n' >"$XDG_CONFIG_HOME/quillmark/smoke.ini"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    with_virtual_display timeout 90 "$0" "$program" --on-display
    grep -q '^Iconic=0' "$XDG_CONFIG_HOME/quillmark/smoke.ini" ||
        { echo "smoke: Iconic was not written" >&2; cat "$XDG_CONFIG_HOME/quillmark/smoke.ini" >&2; exit 1; }
    echo "smoke: passed"
    exit 0
fi

# On the virtual display.
fail() { echo "smoke: $*" >&2; exit 1; }
# The About box is gone once the main window takes the focus and the key.
start_past_about "$program" smoke.ini || fail "no start"
press "$main" e

status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
