#!/usr/bin/env bash
# The README's screenshots, taken from the built program on a virtual
# display with openbox, over a sample project of real RCS files: the main
# window with its File menu open, Check in with the files it suggests and a
# comment typed, the viewer showing a file's history, a file's annotation,
# Export to Git with its author map, two revisions side by side, a long
# log whole in the report window with a text found, the Status window
# with every file's state, and Break a lock asking about another user's
# lock. Run it by hand
# after a change that shows in them, and look at each picture before
# committing them:
#   docs/screenshots/make.sh BUILD_DIR
# It needs Xvfb, openbox, xdotool, ImageMagick and GNU RCS.
set -euo pipefail
build=$(readlink -f "${1:?usage: docs/screenshots/make.sh BUILD_DIR}")
here=$(dirname "$(readlink -f "$0")")
# shellcheck source=tests/on_display.sh
. "$here/../../tests/on_display.sh"
fail() { echo "make.sh: $*" >&2; exit 1; }

# sample_project DIR: a small C program kept in GNU RCS's own layout (an RCS
# directory of ",v" files), with revisions by two people, and two files
# checked out locked by $LOGNAME and changed since, which Check in then
# suggests.
sample_project() {
    local dir=$1
    mkdir -p "$dir/RCS"
    (
        cd "$dir"
        # revision FILE AUTHOR DATE MESSAGE: the text on standard input as
        # the file's next revision (its first, with the message as its
        # description).
        revision() {
            if [ -e "RCS/$1,v" ]; then
                co -q -l "$1"
                cat >"$1"
                ci -q -u -w"$2" -d"$3" -m"$4" "$1"
            else
                cat >"$1"
                ci -q -u -w"$2" -d"$3" -m"$4" -t-"$4" "$1"
            fi
        }
        revision Makefile robin "2026/10/05 09:12:00" "Build wc2 from its sources" <<'TEXT'
wc2: main.c count.c count.h
	cc -O2 -o wc2 main.c count.c
TEXT
        revision count.h robin "2026/10/05 09:14:00" "The counter's interface" <<'TEXT'
#include <stdio.h>

struct counts { long lines, words, chars; };
void count_file(FILE *f, struct counts *c);
TEXT
        revision count.c robin "2026/10/05 09:20:00" "Count lines, words and characters" <<'TEXT'
#include <ctype.h>
#include "count.h"

void count_file(FILE *f, struct counts *c) {
    int ch, in_word = 0;
    while ((ch = getc(f)) != EOF) {
        c->chars++;
        if (ch == '\n') c->lines++;
        if (isspace(ch)) in_word = 0;
        else if (!in_word) { in_word = 1; c->words++; }
    }
}
TEXT
        revision main.c robin "2026/10/05 09:31:00" "Read the files named, or standard input" <<'TEXT'
#include "count.h"

int main(int argc, char **argv) {
    struct counts c = {0, 0, 0};
    if (argc < 2) count_file(stdin, &c);
    for (int i = 1; i < argc; i++) {
        FILE *f = fopen(argv[i], "r");
        if (f) { count_file(f, &c); fclose(f); }
    }
    printf("%ld %ld %ld\n", c.lines, c.words, c.chars);
    return 0;
}
TEXT
        revision README robin "2026/10/05 09:40:00" "What wc2 does" <<'TEXT'
wc2 counts the lines, words and characters of its files.
TEXT
        revision count.c sam "2026/10/19 14:02:00" "A word begins at a letter or a digit" <<'TEXT'
#include <ctype.h>
#include "count.h"

void count_file(FILE *f, struct counts *c) {
    int ch, in_word = 0;
    while ((ch = getc(f)) != EOF) {
        c->chars++;
        if (ch == '\n') c->lines++;
        if (isspace(ch)) in_word = 0;
        else if (!in_word && isalnum(ch)) { in_word = 1; c->words++; }
    }
}
TEXT
        revision main.c sam "2026/11/02 11:45:00" "Say which file cannot be opened, and stop" <<'TEXT'
#include "count.h"

int main(int argc, char **argv) {
    struct counts c = {0, 0, 0};
    if (argc < 2) count_file(stdin, &c);
    for (int i = 1; i < argc; i++) {
        FILE *f = fopen(argv[i], "r");
        if (!f) { perror(argv[i]); return 1; }
        count_file(f, &c);
        fclose(f);
    }
    printf("%ld %ld %ld\n", c.lines, c.words, c.chars);
    return 0;
}
TEXT
        revision count.c robin "2026/11/24 16:30:00" "Punctuation ends a word, but for an apostrophe" <<'TEXT'
#include <ctype.h>
#include "count.h"

void count_file(FILE *f, struct counts *c) {
    int ch, in_word = 0;
    while ((ch = getc(f)) != EOF) {
        c->chars++;
        if (ch == '\n') c->lines++;
        if (isspace(ch) || (ispunct(ch) && ch != '\'')) in_word = 0;
        else if (!in_word && isalnum(ch)) { in_word = 1; c->words++; }
    }
}
TEXT
        # Release notes with a long description: a log beyond the viewer's
        # 65,534 bytes, which the report window shows whole.
        for release in $(seq 40 -1 1); do
            echo "Release 1.$release"
            for note in $(seq 1 40); do
                echo "  - note $note of release 1.$release: counting $((release * note)) files keeps its order"
            done
        done >"$dir/NEWS.txt"
        echo "wc2's release notes" >NEWS
        ci -q -u -wrobin -d"2026/10/05 09:45:00" -m"Release notes" -tNEWS.txt NEWS
        rm NEWS.txt
        # Checked out locked and changed since: what Check in suggests.
        co -q -l count.c main.c
        # A lock of sam's (which Unlock asks about), and a manual page not
        # yet under RCS: what the Status window shows besides.
        LOGNAME=sam rcs -q -l Makefile
        printf '.TH WC2 1\n' >wc2.1
        touch -d "2026-12-01 10:00" ./* RCS/*
        touch -d "2026-11-20 08:00" README
        sed -i 's|c->chars++;|c->chars++;  /* bytes, not characters */|' count.c
        sed -i 's|return 0;|return ferror(stdout) ? 1 : 0;|' main.c
    )
}

if [ "${2:-}" != "--on-display" ]; then
    for tool in Xvfb openbox xdotool import convert ci; do
        command -v "$tool" >/dev/null || fail "$tool is missing"
    done
    for program in quillmark harbel; do
        [ -x "$build/$program" ] || fail "no $program in $build"
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # A world of its own: the pictures show only the sample project.
    export HOME=$work/home XDG_CONFIG_HOME=$work/config TMPDIR=$work LOGNAME=robin TZ=UTC
    unset ROOTDIR QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/quillmark"
    sample_project "$HOME/src/wc2"
    mkdir -p "$XDG_CONFIG_HOME/quillmark/authors"
    printf 'robin = Robin Hale <robin@example.org>\n' >"$XDG_CONFIG_HOME/quillmark/authors/wc2.map"
    printf '[Quillmark]\r\nConfirmExit=0\r\nWinPos=40,40\r\nProject1=wc2,c:\\src\\wc2,c:\\src\\wc2\\RCS,154,\r\nCurrProject=wc2\r\n' \
        >"$XDG_CONFIG_HOME/quillmark/screenshots.ini"
    with_virtual_display timeout 120 "$0" "$build" --on-display
    ls -l "$here"/*.png
    exit 0
fi

# On the virtual display.
openbox >/dev/null 2>&1 &
wm=$!
pid=
trap 'kill $pid "$wm" 2>/dev/null || true' EXIT
sleep 1
# A window with its frame; the screen cut to what is on it (the ground is black).
window_shot() { sleep 0.5; import -frame -window "$1" png:- | convert - -strip "$here/$2.png"; }
screen_shot() { sleep 0.5; import -window root png:- | convert - -trim +repage -strip "$here/$1.png"; }

"$build/quillmark" screenshots.ini &
pid=$!
about=$(wait_for_window "About Quillmark" "$pid") || fail "no About box"
press "$about" Return
main=$(wait_for_window 'Quillmark - \[wc2\]' "$pid") || fail "no main window"
wait_for_no_window "About Quillmark" || fail "the About box stayed"
# Active, as a user who has just started it sees it.
xdotool windowactivate --sync "$main"
press "$main" alt+f
screen_shot main-window
press "$main" Escape Escape

press "$main" i
checkin=$(wait_for_window "Check in RCS files" "$pid") || fail "no Check in"
# From the first list to the comment, the last field.
press "$checkin" Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 10 "Say that chars counts bytes; exit 1 when writing fails"
window_shot "$checkin" check-in
press "$checkin" Escape
wait_for_no_window "Check in RCS files" || fail "Check in stayed"

press "$main" s
status=$(wait_for_window "Status of RCS files" "$pid") || fail "no Status window"
# The first file chosen: the buttons that act on it come alive.
press "$status" Down Down
window_shot "$status" status
press "$status" Escape
wait_for_no_window "Status of RCS files" || fail "the Status window stayed"

press "$main" alt+f h
history=$(wait_for_window "Display history of an RCS file" "$pid") || fail "no History"
press "$history" Home Return
viewer=$(wait_for_window 'RCS log of \[count\.c\]' "$pid") || fail "no viewer"
window_shot "$viewer" viewer
press "$viewer" Escape
wait_for_no_window 'RCS log of .*' || fail "the viewer stayed"

press "$main" alt+f a
annotate=$(wait_for_window "Annotate an RCS file" "$pid") || fail "no Annotate"
press "$annotate" Home Return
annotation=$(wait_for_window 'Annotation of \[count\.c - revision 1\.3\]' "$pid") || fail "no annotation"
window_shot "$annotation" annotate
press "$annotation" Escape
wait_for_no_window 'Annotation of .*' || fail "the annotation stayed"

press "$main" alt+f g
export=$(wait_for_window "Export to Git" "$pid") || fail "no Export to Git"
window_shot "$export" export-git
press "$export" Escape
wait_for_no_window "Export to Git" || fail "Export to Git stayed"

press "$main" alt+f f
diff=$(wait_for_window "Diff an RCS file's revisions" "$pid") || fail "no Diff"
# main.c: its first revision against the latest, which is proposed.
sleep 0.5
press "$diff" m
press "$diff" Tab Tab Tab
xdotool type --delay 10 "1.1"
# Past the "..." beside the first field.
press "$diff" Tab Tab
xdotool type --delay 10 "1.2"
press "$diff" alt+s
sides=$(wait_for_window 'Side by side: \[main\.c 1\.1 - 1\.2\]' "$pid") || fail "no Side by side"
xdotool windowsize "$sides" 900 420
press "$sides" alt+Down
window_shot "$sides" side-by-side
press "$sides" Escape
wait_for_no_window 'Side by side: .*' || fail "Side by side stayed"
press "$diff" Escape
wait_for_no_window "Diff an RCS file's revisions" || fail "Diff stayed"

press "$main" alt+f h
history=$(wait_for_window "Display history of an RCS file" "$pid") || fail "no History"
press "$history" n Return
too_large=$(wait_for_window "Quillmark" "$pid") || fail "no message about the log's size"
press "$too_large" Return
offer=$(wait_for_window "Quillmark" "$pid") || fail "no offer of the whole log"
press "$offer" y
wait_for_window 'RCS log of \[news\]' "$pid" >/dev/null || fail "no report window"
# Above the viewer of the same caption, and active.
sleep 0.5
report=$(xdotool getactivewindow)
press "$report" ctrl+f
find=$(wait_for_window "Find" "$pid") || fail "no Find"
xdotool type --delay 10 "release 1.1:"
press "$find" Return
wait_for_no_window "Find" || fail "Find stayed"
window_shot "$report" report-window
press "$report" Escape
viewer=$(wait_for_window 'RCS log of \[news\]' "$pid") || fail "no viewer under the report window"
press "$viewer" Escape
wait_for_no_window 'RCS log of .*' || fail "the viewer stayed"

press "$main" alt+f l l
lock=$(wait_for_window "Lock or unlock RCS files" "$pid") || fail "no Lock"
# Makefile (sam's) to Selected files, then OK from the revision field.
press "$lock" Home Down Down Down Return Tab Tab Tab Tab Tab Return
breaking=$(wait_for_window "Break a lock" "$pid") || fail "no Break a lock"
xdotool type --delay 10 "The release is due today; your change to the Makefile is kept in Makefile.sam."
window_shot "$breaking" break-lock
press "$breaking" Escape
wait_for_no_window "Break a lock" || fail "Break a lock stayed"
press "$lock" Escape
wait_for_no_window "Lock or unlock RCS files" || fail "Lock stayed"

press "$main" e
wait_for_exit "$pid" || fail "the program did not end"
