#!/usr/bin/env bash
# The program's own options: help and version go to standard output (no
# display needed), any other "--" word is refused with the usage text on
# standard error; none of them becomes a settings file.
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
    "team -platform offscreen --ini|QT_QPA_PLATFORM=offscreen|2||Usage: quillmark [SETTINGS-FILE]"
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
