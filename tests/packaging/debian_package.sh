#!/usr/bin/env bash
# The Debian package on this very system: CPack builds it from the build
# tree, apt installs it (its dependencies must be there already), the
# program starts from its menu entry's command line on a virtual display,
# shows its main window with no warning, closes, and the package is purged
# again with nothing of it left behind. A run that fails or is stopped
# half-way purges what it installed; a run killed outright is cleaned up by
# the next one.
set -euo pipefail
build=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
skip() { echo "debian-package: skipped: $*"; exit 77; }
fail() { echo "debian-package: $*" >&2; exit 1; }

# shellcheck source=tests/on_display.sh
. "$here/../on_display.sh"

if [ "${2:-}" = "--on-display" ]; then
    cd "$HOME"
    # shellcheck disable=SC2086
    start_past_about $3 || fail "no start"
    # With GNU RCS installed no warning follows the About box: a box
    # captioned "Quillmark" now could only be one.
    sleep 0.5
    ! xdotool search --onlyvisible --name '^Quillmark$' >/dev/null 2>&1 || fail "a message box followed the About box"
    # Closed by its title bar's key, answering the exit question.
    press "$main" alt+F4
    question=$(wait_for_window Quillmark "$pid") || fail "no exit question"
    press "$question" y
    status=0
    wait_for_exit "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "quillmark ended with $status"
    exit 0
fi

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in dpkg dpkg-deb dpkg-query apt-get cpack Xvfb xdotool flock; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
[ -w /var/lib/dpkg/status ] && dpkg --audit >/dev/null 2>&1 || skip "dpkg cannot be used on this system"

# One run at a time on the machine: the package is the system's, not ours.
lock_dir=/run/lock
[ -d "$lock_dir" ] && [ -w "$lock_dir" ] || lock_dir=/tmp
exec 9>"$lock_dir/quillmark-package-test.lock"
flock -w 240 9 || fail "another run kept the package test's lock"
marker=/var/tmp/quillmark-package-test.installed
state() { dpkg-query -W -f='${db:Status-Status}' quillmark 2>/dev/null || true; }
present() { [ -n "$(state)" ] && [ "$(state)" != not-installed ]; }
apt_do() { DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=60 "$@"; }
if present; then
    [ -e "$marker" ] || skip "a quillmark package is installed; the test leaves it alone"
    apt_do purge -y quillmark >/dev/null || fail "cannot purge the package an earlier run left"
fi
rm -f "$marker"

work=$(mktemp -d)
cleanup() {
    if [ -e "$marker" ] && present; then
        apt_do purge -y quillmark >/dev/null 2>&1 || echo "debian-package: the package could not be purged" >&2
    fi
    rm -f "$marker"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/quillmark_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
case ", $depends," in *", rcs,"* | *", rcs ("*) ;; *) fail "the package does not depend on rcs: $depends" ;; esac
! printf '%s' "$depends" | grep -q -- '-dev\b' || fail "the package depends on development packages: $depends"

# What the package brings that is not on the system yet must go with it.
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's,/$,,' | grep . >"$work/contents"
new_paths=()
while read -r path; do
    [ -e "$path" ] || new_paths+=("$path")
done <"$work/contents"

# Its dependencies are on the system already (build.sh installs them):
# apt must install this package alone, downloading nothing.
others=$(apt-get -s -o Debug::NoLocking=1 install --no-install-recommends "$deb" 2>/dev/null |
         awk '$1 == "Inst" && $2 != "quillmark" { print $2 }' | tr '\n' ' ')
[ -z "$others" ] || fail "installing the package would also install: $others"
touch "$marker"
apt_do install -y --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "the package does not install"; }
[ "$(state)" = installed ] || fail "the package is $(state) after installing"

entry=/usr/share/applications/quillmark.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
# Field codes stand for what a menu passes (files, the icon); it passes none.
command=$(printf '%s' "$exec_line" | sed 's/ *%[fFuUdDnNickvm]//g')
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime LOGNAME=packaged
export PATH=/usr/local/bin:/usr/bin:/bin
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
[ "$(command -v "${command%% *}")" = /usr/bin/quillmark ] || fail "the entry's command '$command' is not the installed program"
unset ROOTDIR QT_QPA_PLATFORM WAYLAND_DISPLAY
# The display and the program do not hold the lock: one left behind by a
# run killed outright must not keep every later run waiting.
with_virtual_display timeout 90 "$0" "$build" --on-display "$command" 9>&-

apt_do purge -y quillmark >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "the package does not purge"; }
rm -f "$marker"
! present || fail "the package is $(state) after purging"
for path in "${new_paths[@]}"; do
    [ ! -e "$path" ] || fail "$path is left behind"
done
echo "debian-package: passed"
