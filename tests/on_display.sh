# Helpers for scripts that drive a program on a virtual X display (sourced).
# Every wait is bounded; a watched process that ends early stops the wait.

# with_virtual_display COMMAND...: runs the command with DISPLAY set to a
# virtual display of its own (1600x1000, 24 bits, or VIRTUAL_SCREEN) and
# gives its status. The
# server picks a free display number itself, so tests that start at the
# same moment (here or in another checkout) never contend for one.
with_virtual_display() {
    local dir xvfb status=0 number=""
    dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 "${VIRTUAL_SCREEN:-1600x1000x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
    xvfb=$!
    for _ in $(seq 1 100); do
        number=$(cat "$dir/display")
        [ -n "$number" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$number" ]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/log" >&2
        kill "$xvfb" 2>/dev/null || true
        rm -rf "$dir"
        return 1
    fi
    DISPLAY=:$number "$@" || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$dir"
    return "$status"
}

# wait_for_window NAME-PATTERN [PID]: prints the first visible window whose
# name matches the (anchored) pattern.
wait_for_window() {
    local name=$1 pid=${2:-} id=""
    for _ in $(seq 1 150); do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before a window '$name' showed" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "no window '$name'" >&2
    return 1
}

# wait_for_no_window NAME-PATTERN: true once no visible window has the name.
wait_for_no_window() {
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# wait_for_exit PID: the process's exit code, or 124 after ten seconds.
wait_for_exit() {
    local pid=$1
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    return 124
}

# press WINDOW KEY...: focuses the window and types the keys.
press() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers "$@"
}

# start_past_about COMMAND...: starts the program in the background, closes
# its About box with Enter and waits for the main window and for the About
# box to go. Sets pid and main; false, with the reason told, when one fails.
start_past_about() {
    local about
    "$@" &
    pid=$!
    about=$(wait_for_window "About Quillmark" "$pid") || return 1
    press "$about" Return
    main=$(wait_for_window 'Quillmark - \[\]' "$pid") || return 1
    wait_for_no_window "About Quillmark" || { echo "the About box stayed" >&2; return 1; }
}
