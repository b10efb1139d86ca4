#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every file where a Linux desktop
# looks for it, valid desktop entry and manual pages, icons of their sizes;
# then, on a virtual display, the installed program reads the installed
# help file and the installed runner finds its console window.
set -euo pipefail
build=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
fail() { echo "installed-tree: $*" >&2; exit 1; }
# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"

if [ "${2:-}" != "--on-display" ]; then
    for tool in Xvfb xdotool desktop-file-validate groff appstreamcli rsvg-convert compare; do
        command -v "$tool" >/dev/null || fail "$tool is missing"
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install failed"; }

    for file in bin/quillmark bin/harbel lib/quillmark/harbel-console.so lib/quillmark/harbel-export lib/quillmark/harbel-annotate \
                share/quillmark/verdex.hlp \
                share/applications/quillmark.desktop share/man/man1/quillmark.1.gz share/man/man1/harbel.1.gz \
                share/doc/quillmark/copyright share/doc/quillmark/changelog.gz \
                share/metainfo/invalid.quillmark.quillmark.metainfo.xml; do
        [ -f "$prefix/$file" ] || fail "$file is not installed"
    done
    for program in quillmark harbel; do
        [ -x "$prefix/bin/$program" ] || fail "bin/$program cannot be run"
    done
    # The installed runner finds the installed exporter to Git, which reads its job.
    said=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/harbel" con: con: harbel-export no.job 2>&1) || true
    case $said in *"harbel-export: cannot read the job no.job"*) ;; *) fail "the runner did not run the exporter: $said" ;; esac
    # And the annotator, which it runs for the word annotate.
    said=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/harbel" con: con: annotate -q 2>&1) || true
    case $said in *"usage: annotate"*) ;; *) fail "the runner did not run the annotator: $said" ;; esac
    desktop-file-validate "$prefix/share/applications/quillmark.desktop" || fail "the desktop entry is not valid"
    grep -qx 'Icon=quillmark' "$prefix/share/applications/quillmark.desktop" || fail "the entry names another icon"
    # The AppStream entry, alone and with the tree it describes (its
    # launchable is the installed menu entry), and its screenshots are the
    # repository's, by their paths there.
    metainfo=$prefix/share/metainfo/invalid.quillmark.quillmark.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 &&
        appstreamcli validate-tree --no-net "$prefix" >>"$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log" >&2; fail "the AppStream entry is not valid"; }
    screenshots=$(sed -n 's,.*<image>https://quillmark.invalid/\(.*\)</image>.*,\1,p' "$metainfo")
    [ -n "$screenshots" ] || fail "the AppStream entry shows no screenshot"
    for image in $screenshots; do
        [ -f "$here/../../$image" ] || fail "the AppStream entry's $image is not in the repository"
    done
    for page in quillmark harbel; do
        warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -ww -z -Tutf8 2>&1) || true
        [ -z "$warnings" ] || fail "the manual page of $page: $warnings"
    done
    # Each size is a PNG of that size with an alpha channel: width, height
    # and colour type (6, RGBA) from its header.
    for size in 16 22 24 32 48 64 128 256; do
        icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quillmark.png
        [ -f "$icon" ] || fail "no icon of $size pixels"
        # shellcheck disable=SC2207
        header=($(od -An -tu1 -N26 "$icon"))
        [ "${header[*]:1:3}" = "80 78 71" ] || fail "the $size-pixel icon is no PNG"
        width=$(( header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19] ))
        height=$(( header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23] ))
        [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "the $size-pixel icon is ${width}x$height"
        [ "${header[25]}" -eq 6 ] || fail "the $size-pixel icon has no alpha channel (colour type ${header[25]})"
    done
    # The scalable icon, drawn by librsvg as the desktop draws it, is the
    # 256-pixel icon but for the smoothing of its edges (a root mean square
    # difference of a few hundredths; a ground or an arrow amiss is ten
    # times that).
    svg=$prefix/share/icons/hicolor/scalable/apps/quillmark.svg
    [ -f "$svg" ] || fail "no scalable icon"
    rsvg-convert -w 256 -h 256 "$svg" -o "$work/svg-256.png" || fail "the scalable icon cannot be drawn"
    # On a grey ground, where a clear pixel and a black one differ (compare's
    # status is 1 for pictures that differ at all).
    difference=$({ compare -metric RMSE -background '#808080' -alpha remove "$work/svg-256.png" "$prefix/share/icons/hicolor/256x256/apps/quillmark.png" \
                   null: 2>&1 || true; } | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
    awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.08) }' ||
        fail "the scalable icon differs from the 256-pixel one by $difference"

    # An installed help file of its own proves that the installed one is read.
    sed -i 's/^@topic Quillmark Help$/@topic Installed Help/' "$prefix/share/quillmark/verdex.hlp"
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime LOGNAME=installed
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/quillmark"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    printf '[Quillmark]\nConfirmExit=0\n' >"$XDG_CONFIG_HOME/quillmark/verdex.ini"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    with_virtual_display timeout 90 "$0" "$build" --on-display "$prefix"
    echo "installed-tree: passed"
    exit 0
fi

# On the virtual display.
prefix=$3
cd "$HOME"

start_past_about "$prefix/bin/quillmark" || fail "no start"
press "$main" F1
wait_for_window "Quillmark Help - Installed Help" "$pid" >/dev/null || fail "the installed help file was not shown"
press "$main" e
status=0
wait_for_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "quillmark ended with $status"

# A failing tool keeps the console open for a key: only a window shows that.
"$prefix/bin/harbel" --show=1 con: con: false &
pid=$!
console=$(wait_for_window "RCS: false" "$pid") || fail "the installed runner showed no console window"
press "$console" space
status=0
wait_for_exit "$pid" || status=$?
[ "$status" -eq 1 ] || fail "harbel ended with $status, not the tool's 1"
