#!/usr/bin/env bash
# The program's own options: help and version go to standard output, any
# other "--" word but Qt's is refused with the usage text on standard
# error, all without a display; none of them becomes a settings file.
set -uo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/quillmark"
failed=0

# words | environment | exit code | first line of stdout | stderr must hold
cases=(
    "--help|-u DISPLAY -u WAYLAND_DISPLAY|0|Usage: quillmark [SETTINGS-FILE]|"
    "team.ini --version|-u DISPLAY -u WAYLAND_DISPLAY|0|Quillmark $version|"
    "--bogus --help|-u DISPLAY|0|Usage: quillmark [SETTINGS-FILE]|"
    "--bogus|QT_QPA_PLATFORM=offscreen|2||unknown option '--bogus'"
    # Qt's X11 option is left by the offscreen platform (chosen on the
    # command line, which needs no display), and refused after all.
    "team -platform offscreen --display :5|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|2||unknown option '--display'"
    # Refused before any display is opened: none, or one that cannot be reached.
    "--bogus|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|2||unknown option '--bogus'"
    "team --platform xcb --bogus|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97531|2||unknown option '--bogus'"
    # Qt's own options, with one dash or two, are Qt's to judge; here it
    # finds no display.
    "--reverse --qwindowtitle --t --display :97531|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|1||cannot open a display"
)
for c in "${cases[@]}"; do
    IFS='|' read -r words environment want_status want_out want_err <<<"$c"
    # shellcheck disable=SC2086
    out=$(env $environment timeout 20 "$program" $words 2>"$work/err")
    status=$?
    first=$(printf '%s\n' "$out" | head -n 1)
    if [ "$status" -ne "$want_status" ] || [ "$first" != "$want_out" ] ||
        { [ -n "$want_err" ] && ! grep -qF -- "$want_err" "$work/err"; }; then
        echo "options: '$words' gave exit $status, stdout '$first', stderr:" >&2
        cat "$work/err" >&2
        failed=1
    fi
done
if [ -n "$(ls -A "$XDG_CONFIG_HOME/quillmark")" ]; then
    echo "options: files were made in the settings directory:" >&2
    ls -A "$XDG_CONFIG_HOME/quillmark" >&2
    failed=1
fi
[ "$failed" -eq 0 ] && echo "options: passed"
exit "$failed"
