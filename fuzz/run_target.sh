#!/bin/sh
# Runs one fuzz target for a bounded time from its corpus in the tree:
#   run_target.sh PROGRAM SECONDS CORPUS WORK [libFuzzer options...]
# New inputs go to WORK/corpus, never into the tree; an input that breaks
# the target is kept in WORK and shown in the output. QUILLMARK_FUZZ_SEED
# picks another random seed (0: a new one each run); the default repeats.
set -eu
program=$1 seconds=$2 corpus=$3 work=$4
shift 4
name=$(basename "$program")
rm -rf "$work"
mkdir -p "$work/corpus" "$work/tmp"
# Absolute paths: a target may change its directory before libFuzzer reads them.
work=$(cd "$work" && pwd) corpus=$(cd "$corpus" && pwd)
dictionary=$(cd "$(dirname "$0")" && pwd)/dictionaries/${name%_fuzz}.dict
set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
       -seed="${QUILLMARK_FUZZ_SEED:-1}" -print_final_stats=1 -artifact_prefix="$work/" "$@"
[ -f "$dictionary" ] && set -- -dict="$dictionary" "$@"
export TMPDIR="$work/tmp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
exec "$program" "$@" "$work/corpus" "$corpus"
