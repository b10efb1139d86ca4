#!/usr/bin/env bash
# What build.sh installs, with stand-ins for dpkg-query, apt-get, id and
# sudo on a PATH of their own, so that nothing is installed or removed:
# `run` gets only what building and running need, `test` the test kit as
# well; as root it installs itself, as a user through sudo, and a user
# without sudo is told in one line what to run; apt's chatter is shown only
# when it fails.
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
script=$(readlink -f "$here/../../build.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "build-script-packages: $*" >&2; failed=1; }

# The PATH: the few tools build.sh uses to install, and the stand-ins.
mkdir "$work/bin"
for tool in bash env grep cat mktemp rm dirname; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/bash
# dpkg-query -W -f=FORMAT PACKAGE: installed when the package is listed.
package=${!#}
if grep -qx -- "$package" "$FAKE/installed"; then printf 'install ok installed'; else exit 1; fi
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/bash
# Says what it was asked and who asked, chatters as dpkg does, and fails on demand.
echo "uid=$FAKE_UID $*" >>"$FAKE/apt-calls"
echo "Selecting previously unselected package chatter."
echo "Setting up chatter ..." >&2
[ ! -e "$FAKE/apt-fails" ]
EOF
cat >"$work/bin/id" <<'EOF'
#!/bin/bash
echo "$FAKE_UID"
EOF
cat >"$work/sudo" <<'EOF'
#!/bin/bash
# Validates at once, and runs the rest as root.
[ "$1" = -v ] && exit 0
FAKE_UID=0 exec "$@"
EOF
chmod +x "$work"/bin/* "$work/sudo"

run_and_packages="cmake g++ qt6-base-dev rcs"
test_kit="libgtest-dev xvfb xdotool openbox weston imagemagick cvs lintian appstream clang-14 libclang-rt-14-dev"

# command | uid | sudo | installed already | apt fails
cases=(
    "deps run|0|no||"
    "deps test|0|no||"
    "deps run|0|no|cmake g++|"
    "deps run|1000|yes||"
    "deps test|1000|no||"
    "deps run|0|no||fails"
)
for c in "${cases[@]}"; do
    IFS='|' read -r words uid sudo installed fails <<<"$c"
    what="'$words' as uid $uid (sudo: $sudo, installed: ${installed:-none}${fails:+, apt fails})"
    export FAKE=$work/case FAKE_UID=$uid
    rm -rf "$FAKE" "$work/bin/sudo"
    mkdir "$FAKE"
    printf '%s\n' $installed >"$FAKE/installed"
    [ -z "$fails" ] || touch "$FAKE/apt-fails"
    [ "$sudo" = no ] || cp "$work/sudo" "$work/bin/sudo"
    # shellcheck disable=SC2086
    PATH=$work/bin "$work/bin/bash" "$script" $words >"$FAKE/out" 2>"$FAKE/err"
    status=$?
    install_line=$(grep ' install ' "$FAKE/apt-calls" 2>/dev/null)
    if [ "$uid" -ne 0 ] && [ "$sudo" = no ]; then
        # One line that names the missing packages; apt is not run.
        [ "$status" -ne 0 ] || fail "$what succeeded"
        [ ! -e "$FAKE/apt-calls" ] || fail "$what ran apt-get"
        [ "$(grep -c . "$FAKE/err")" -eq 1 ] && grep -q 'as root, run: apt-get update && apt-get install .*cmake.*lintian' "$FAKE/err" ||
            fail "$what said: $(cat "$FAKE/err")"
        continue
    fi
    if [ -n "$fails" ]; then
        [ "$status" -ne 0 ] || fail "$what succeeded"
        grep -q 'Setting up chatter' "$FAKE/err" || fail "$what hid apt's output"
        continue
    fi
    [ "$status" -eq 0 ] || fail "$what ended with $status: $(cat "$FAKE/err")"
    # Quiet: one line of what is installed, nothing of apt's or dpkg's.
    [ "$(cat "$FAKE/out" "$FAKE/err" | grep -c .)" -eq 1 ] && grep -q '^Installing ' "$FAKE/out" ||
        fail "$what showed: $(cat "$FAKE/out" "$FAKE/err")"
    case "$install_line" in
        "uid=0 -qq -y -o Dpkg::Progress-Fancy=0 "*) ;;
        *) fail "$what installed with: $install_line" ;;
    esac
    grep -q '^uid=0 -qq update' "$FAKE/apt-calls" || fail "$what did not update the lists as root"
    for package in $run_and_packages; do
        if printf '%s\n' $installed | grep -qx -- "$package"; then
            case " $install_line " in *" $package "*) fail "$what installed $package again" ;; esac
        else
            case " $install_line " in *" $package "*) ;; *) fail "$what did not install $package" ;; esac
        fi
    done
    for package in $test_kit; do
        case "$words:$install_line " in
            "deps run:"*" $package "*) fail "$what installed the test kit's $package" ;;
            "deps test:"*" $package "*) ;;
            "deps test:"*) fail "$what did not install $package" ;;
        esac
    done
done

# Nothing missing: nothing is run and nothing is said.
export FAKE=$work/case FAKE_UID=1000
rm -rf "$FAKE" "$work/bin/sudo"
mkdir "$FAKE"
sed -n '/^[A-Z_]*PACKAGES=(/,/^)/p' "$script" | grep -v '[=)]' | tr -d ' ' >"$FAKE/installed"
PATH=$work/bin "$work/bin/bash" "$script" deps test >"$FAKE/out" 2>&1 || fail "with everything installed: $(cat "$FAKE/out")"
[ ! -s "$FAKE/out" ] && [ ! -e "$FAKE/apt-calls" ] || fail "with everything installed it said or ran something"

[ "$failed" -eq 0 ] && echo "build-script-packages: passed"
exit "$failed"
