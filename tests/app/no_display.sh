#!/usr/bin/env bash
# Without a display the program says so in one line and fails; it must not
# crash or hang.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$1" 2>&1 >/dev/null)
status=$?
lines=$(printf '%s\n' "$err" | grep -c .)
if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
    echo "no-display: exit code $status" >&2; exit 1
fi
if [ "$lines" -ne 1 ] || ! printf '%s' "$err" | grep -q 'cannot open a display'; then
    echo "no-display: expected one line about the display, got:" >&2; printf '%s\n' "$err" >&2; exit 1
fi
# A display that is named but cannot be reached is told the same way.
err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97531 timeout 20 "$1" 2>&1 >/dev/null)
status=$?
if [ "$status" -eq 0 ] || [ "$status" -ge 124 ] || [ "$(printf '%s\n' "$err" | grep -c .)" -ne 1 ]; then
    echo "no-display: unreachable display gave exit $status and:" >&2; printf '%s\n' "$err" >&2; exit 1
fi
echo "no-display: passed"
