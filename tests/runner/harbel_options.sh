#!/usr/bin/env bash
# harbel's options for a person: "--help" and "--version" print and end
# with 0, and leave the busy file of a runner at work where it is.
set -uo pipefail
harbel=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work
failed=0

# words | first line of standard output
cases=(
    "--version|harbel (Quillmark) $version"
    "--help|Usage: harbel [--show=N] [--errors=FILE] [--answers=FILE] OUTPUT INPUT"
    "--version con: con: false|harbel (Quillmark) $version"
)
for c in "${cases[@]}"; do
    IFS='|' read -r words want <<<"$c"
    touch "$HOME/_VERDEX.SEM"
    # shellcheck disable=SC2086
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$harbel" $words 2>"$work/err")
    status=$?
    first=$(printf '%s\n' "$out" | head -n 1)
    if [ "$status" -ne 0 ] || [ "$first" != "$want" ] || [ -s "$work/err" ]; then
        echo "harbel-options: '$words' gave exit $status, stdout '$first', stderr: $(cat "$work/err")" >&2
        failed=1
    fi
    [ -e "$HOME/_VERDEX.SEM" ] || { echo "harbel-options: '$words' removed the busy file" >&2; failed=1; }
done
[ "$failed" -eq 0 ] && echo "harbel-options: passed"
exit "$failed"
