#!/bin/sh
# A message whose format does not fit its arguments does not compile, and
# the compiler names what is wrong; one that fits compiles.
#   formats_compile.sh COMPILER SOURCE_DIR
set -u
compiler=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# expect: "compiles", or a word the compiler's error must hold.
check() {
    expect=$1
    call=$2
    printf '#include <string>\n#include "services/dialog_services.h"\nvoid Case(const char* runtime) {\n    (void)runtime;\n    %s;\n}\n' \
        "$call" >"$scratch/case.cpp"
    if "$compiler" -std=c++20 -fsyntax-only -I"$source_dir" "$scratch/case.cpp" >"$scratch/out" 2>&1; then
        [ "$expect" = compiles ] && return
        echo "compiled, but should not: $call"
        failed=1
        return
    fi
    if [ "$expect" = compiles ]; then
        echo "did not compile: $call"
        cat "$scratch/out"
        failed=1
    elif ! grep -q "$expect" "$scratch/out"; then
        echo "$call: the error does not name $expect:"
        cat "$scratch/out"
        failed=1
    fi
}

check compiles 'ShowMessage(0, MB_ICONHAND, "%s, %d, %ld and 100%%", std::string("a"), 1, 2L)'
check compiles 'ShowMessage(0, MB_ICONHAND, "Cannot open %s", runtime)'
check TextWhereTheFormatWantsANumber 'ShowMessage(0, MB_ICONHAND, "%d projects", std::string("64"))'
check NumberWhereTheFormatWantsText 'ShowMessage(0, MB_ICONHAND, "Cannot open %s", 64)'
check ConversionWithoutArgument 'ShowMessage(0, MB_ICONHAND, "Cannot open %s")'
check ConversionWithoutArgument 'ShowMessage(0, MB_ICONHAND, "%s to %s", std::string("a"))'
check ArgumentWithoutConversion 'ShowMessage(0, MB_ICONHAND, "Out of timers.", 1)'
check UnknownConversion 'ShowMessage(0, MB_ICONHAND, "%x", 1)'
check UnknownConversion 'ShowMessage(0, MB_ICONHAND, "%5d", 1)'
check UnknownConversion 'ShowMessage(0, MB_ICONHAND, "50%", 1)'
check "constant expression" 'ShowMessage(0, MB_ICONHAND, runtime)'
check "a text or a whole number" 'ShowMessage(0, MB_ICONHAND, "%d", 1.5)'
exit $failed
