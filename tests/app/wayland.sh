#!/usr/bin/env bash
# Starts the real program on a headless Wayland compositor (weston) through
# Qt's Wayland platform. The compositor must hold its main window, a
# toplevel titled "Quillmark - []" that it has configured; the program says
# once that it cannot place windows, and the stored position stays as it was.
set -euo pipefail
program=$(readlink -f "$1")
fail() { echo "wayland: $*" >&2; exit 1; }
command -v weston >/dev/null || fail "weston is missing"

work=$(mktemp -d)
weston_pid=""
program_pid=""
cleanup() {
    for pid in $program_pid $weston_pid; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime LOGNAME=wayland
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quillmark"
mkdir -m 700 "$XDG_RUNTIME_DIR"
settings=$XDG_CONFIG_HOME/quillmark/verdex.ini
printf '[Quillmark]\nConfirmExit=0\nWinPos=40,30\n' >"$settings"

socket=quillmark-test
weston --backend=headless-backend.so --socket=$socket --idle-time=0 --use-pixman \
       --width=1024 --height=768 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; fail "weston did not start"; }
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston made no socket"

# The protocol log shows what the compositor was told and what it answered.
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client \
    "$program" >/dev/null 2>"$work/stderr" &
program_pid=$!
found=""
for _ in $(seq 1 150); do
    toplevel=$(sed -n 's/.*-> \(xdg_toplevel@[0-9]*\)\.set_title("Quillmark - \[\]").*/\1/p' "$work/stderr" | head -n 1)
    if [ -n "$toplevel" ] && grep -q "] $toplevel\.configure(" "$work/stderr"; then
        found=$toplevel
        break
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$found" ]; then
    grep -v '^\[' "$work/stderr" >&2 || true
    fail "the compositor holds no main window (is qt6-wayland installed?)"
fi
grep -q 'set_title("About Quillmark")' "$work/stderr" || fail "no About box"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""

said=$(grep -v '^\[' "$work/stderr" | grep -c 'window positions are neither set nor saved' || true)
[ "$said" -eq 1 ] || { grep -v '^\[' "$work/stderr" >&2; fail "the position notice came $said times"; }
grep -qx 'WinPos=40,30' "$settings" || { cat "$settings" >&2; fail "the stored position changed"; }
echo "wayland: passed"
