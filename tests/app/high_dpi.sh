#!/usr/bin/env bash
# The real program at a device pixel ratio of 1 and of 2 (QT_SCALE_FACTOR)
# on a virtual display: every window is twice as wide and high at 2, since
# dialog units follow the font, and what is drawn in it (the animated icon,
# the Author bitmap, the message box's icon and the buttons' glyphs) covers
# four times the pixels: neither left at its size in device pixels (tiny)
# nor cut.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
fail() { echo "high-dpi: $*" >&2; exit 1; }

# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"

if [ "${2:-}" = "--on-display" ]; then
    out=$3
    shot() { # WINDOW NAME: the window's pixels and its size
        import -window "$1" "$out/$2.png"
        eval "$(xdotool getwindowgeometry --shell "$1")"
        echo "$WIDTH $HEIGHT" >"$out/$2.size"
    }
    "$program" &
    pid=$!
    about=$(wait_for_window "About Quillmark" "$pid") || fail "no About box"
    sleep 0.3  # a frame or two of the animation
    shot "$about" about
    # The Author button's centre, in the template's units (184 by 104).
    eval "$(xdotool getwindowgeometry --shell "$about")"
    xdotool mousemove $((X + WIDTH * 120 / 184)) $((Y + HEIGHT * 84 / 104)) click 1
    author=$(wait_for_window Author "$pid") || fail "no Author box"
    sleep 0.2
    shot "$author" author
    press "$author" Return
    wait_for_no_window Author || fail "the Author box stayed"
    press "$about" Return
    main=$(wait_for_window 'Quillmark - \[\]' "$pid") || fail "no main window"
    shot "$main" main
    press "$main" e
    question=$(wait_for_window Quillmark "$pid") || fail "no exit question"
    sleep 0.2
    shot "$question" question
    press "$question" y
    status=0
    wait_for_exit "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "quillmark ended with $status"
    exit 0
fi

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime LOGNAME=dpi
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quillmark"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[Quillmark]\nConfirmExit=1\nAnimatedIcon=0\n' >"$XDG_CONFIG_HOME/quillmark/verdex.ini"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
for scale in 1 2; do
    mkdir "$work/$scale"
    QT_SCALE_FACTOR=$scale with_virtual_display timeout 90 "$0" "$program" --on-display "$work/$scale"
done

# Pixels of a window by kind of colour, from its histogram.
classes() {
    convert "$1" -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\)[,)].*/\1 \2 \3 \4/p' |
        awk '{ n = $1; r = $2; g = $3; b = $4
               # The arrows keep their places from frame to frame; only
               # their colours move on.
               if ((r == 0 && g == 0 && b == 255) || (r == 255 && g == 0 && b == 0) ||
                   (r == 255 && g == 255 && b == 0)) c["icon"] += n
               if (g > 115 && r < 77 && b < 77) c["green"] += n
               if (r > 204 && g < 77 && b < 77) c["red"] += n
               if (b >= r + 60 && b >= g + 40) c["bluish"] += n
               if (r == g && g == b) c["grey"] += n }
             END { for (k in c) print k, c[k] }' | sort
}

# window: the kinds that must be there
expected=(
    "about:icon green"
    "author:grey green"
    "question:bluish green red"
    "main:grey"
)
for entry in "${expected[@]}"; do
    window=${entry%%:*}
    read -r w1 h1 <"$work/1/$window.size"
    read -r w2 h2 <"$work/2/$window.size"
    [ "$w2" -eq $((2 * w1)) ] && [ "$h2" -eq $((2 * h1)) ] ||
        fail "the $window window is ${w1}x$h1 at 1 but ${w2}x$h2 at 2"
    classes "$work/1/$window.png" >"$work/$window.1"
    classes "$work/2/$window.png" >"$work/$window.2"
    for kind in ${entry#*:}; do
        n1=$(awk -v k="$kind" '$1 == k { print $2 }' "$work/$window.1")
        n2=$(awk -v k="$kind" '$1 == k { print $2 }' "$work/$window.2")
        [ "${n1:-0}" -ge 30 ] || fail "the $window window shows no $kind at 1 (${n1:-0} pixels)"
        # Four times the pixels, give or take what smoothing changes; a
        # picture left at its size gives one time, one cut in half two.
        [ $((n2 * 10)) -ge $((n1 * 33)) ] && [ $((n2 * 10)) -le $((n1 * 47)) ] ||
            fail "the $window window's $kind covers $n1 pixels at 1 but ${n2:-0} at 2"
    done
done
echo "high-dpi: passed"
