#!/usr/bin/env bash
# Starts the real program on Wayland compositors (weston) through Qt's
# Wayland platform.
# 1. Headless: the compositor must hold its main window, a toplevel titled
#    "Quillmark - []" that it has configured; the program says once that it
#    cannot place windows, and the stored position stays as it was.
# 2. Keys typed at once after a dialog closes reach the window below it:
#    weston in a window of a virtual X display, whose keys xdotool types, so
#    that the compositor hands them on. Enter closes the About box, "o" at
#    once opens Check out; Esc closes it, "e" at once ends the program.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
fail() { echo "wayland: $*" >&2; exit 1; }
weston_pid=""
program_pid=""
# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"

# start_weston SOCKET ARGS...: starts weston on its own socket; sets weston_pid.
start_weston() {
    local socket=$1
    shift
    weston --socket="$socket" --idle-time=0 --use-pixman --width=1024 --height=768 "$@" \
           >"$work/weston-$socket.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 1 100); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && return 0
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$work/weston-$socket.log" >&2
    fail "weston did not start"
}

# start_program SOCKET LOG ARGS...: the program with its protocol log; sets
# program_pid.
start_program() {
    local socket=$1 log=$2
    shift 2
    env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client \
        "$program" "$@" >/dev/null 2>"$log" &
    program_pid=$!
}

# wait_in_log LOG FROM PATTERN WHAT: "number:line" of the first line from
# line FROM on that matches the extended pattern, once it is there.
wait_in_log() {
    local found
    for _ in $(seq 1 150); do
        found=$(tail -n "+$2" "$1" | grep -n -E -m 1 -e "$3" || true)
        if [ -n "$found" ]; then
            echo "$(( ${found%%:*} + $2 - 1 )):${found#*:}"
            return 0
        fi
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.05
    done
    grep -v '^\[' "$1" >&2 || true
    fail "$4"
}

# window_of LOG TITLE [WHAT]: "number toplevel surface" of the window the
# program titled so (the line of the title, its xdg_toplevel and its
# wl_surface).
window_of() {
    local line
    line=$(wait_in_log "$1" 1 "-> xdg_toplevel@[0-9]+\.set_title\(\"$2\"\)" "${3:-no window '$2'}") || exit 1
    head -n "${line%%:*}" "$1" | awk -v number="${line%%:*}" '
        /get_xdg_surface\(new id/ { split($0, a, /new id |, |\)/); surface[a[2]] = a[3] }
        /get_toplevel\(new id/ { split($0, a, /-> |\.get_toplevel\(new id |\)/); toplevel[a[3]] = surface[a[2]] }
        /set_title/ { split($0, a, /-> |\.set_title/); last = a[2] }
        END { print number, last, toplevel[last] }'
}

# close_and_type LOG TOPLEVEL KEY...: presses the first key, waits until the
# window is gone and types the rest at once.
close_and_type() {
    local log=$1 toplevel=$2 key=$3 from
    shift 3
    from=$(wc -l <"$log")
    xdotool key "$key"
    wait_in_log "$log" "$from" "-> $toplevel\.destroy\(\)" "$toplevel stayed after $key" >/dev/null
    xdotool key "$@"
}

# wait_for_keyboard LOG NUMBER SURFACE: the surface has the keyboard.
wait_for_keyboard() {
    wait_in_log "$1" "$2" "wl_keyboard@[0-9]+\.enter\([0-9]+, $3," "$3 never had the keyboard" >/dev/null
}

if [ "${2:-}" = "--keys" ]; then
    # On the virtual X display.
    trap 'for pid in $program_pid $weston_pid; do kill "$pid" 2>/dev/null || true; done' EXIT
    start_weston quillmark-keys --backend=x11-backend.so
    screen=""
    for _ in $(seq 1 50); do
        screen=$(xdotool search --class "^Weston Compositor$" 2>/dev/null | head -n 1 || true)
        [ -n "$screen" ] && break
        sleep 0.1
    done
    [ -n "$screen" ] || { cat "$work/weston-quillmark-keys.log" >&2; fail "no weston window on the X display"; }
    xdotool windowfocus --sync "$screen"
    log=$work/keys.log
    mkdir -p "$HOME/proj/work" "$HOME/proj/rcs"
    printf '[Quillmark]\nConfirmExit=0\nConfirmEmptySuggest=0\nProject1=proj,c:\\proj\\work,c:\\proj\\rcs,154,\nCurrProject=proj\n' \
        >"$XDG_CONFIG_HOME/quillmark/keys.ini"
    start_program quillmark-keys "$log" keys.ini
    window=$(window_of "$log" "About Quillmark")
    read -r number about surface <<<"$window"
    wait_for_keyboard "$log" "$number" "$surface"
    close_and_type "$log" "$about" Return o
    window=$(window_of "$log" "Check out RCS files" "the key typed as the About box closed was lost")
    read -r number checkout surface <<<"$window"
    wait_for_keyboard "$log" "$number" "$surface"
    close_and_type "$log" "$checkout" Escape e
    status=0
    wait_for_exit "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "the key typed as Check out closed was lost (status $status)"
    exit 0
fi

for tool in weston Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
work=$(mktemp -d)
cleanup() {
    for pid in $program_pid $weston_pid; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime LOGNAME=wayland ROOTDIR=/
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quillmark"
mkdir -m 700 "$XDG_RUNTIME_DIR"
settings=$XDG_CONFIG_HOME/quillmark/verdex.ini
printf '[Quillmark]\nConfirmExit=0\nWinPos=40,30\n' >"$settings"

start_weston quillmark-test --backend=headless-backend.so
log=$work/headless.log
start_program quillmark-test "$log"
window=$(window_of "$log" 'Quillmark - \[\]')
read -r number main _ <<<"$window"
wait_in_log "$log" "$number" "\] $main\.configure\(" \
    "the compositor holds no main window (is qt6-wayland installed?)" >/dev/null
grep -q 'set_title("About Quillmark")' "$log" || fail "no About box"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
kill "$weston_pid"
wait "$weston_pid" 2>/dev/null || true
weston_pid=""

said=$(grep -v '^\[' "$log" | grep -c 'window positions are neither set nor saved' || true)
[ "$said" -eq 1 ] || { grep -v '^\[' "$log" >&2; fail "the position notice came $said times"; }
grep -qx 'WinPos=40,30' "$settings" || { cat "$settings" >&2; fail "the stored position changed"; }

export work
with_virtual_display timeout 90 "$0" "$program" --keys
echo "wayland: passed"
