#!/usr/bin/env bash
# Runs one fuzz target: every kept crash once, then SECONDS of fuzzing from its checked-in corpus.
# New inputs go to WORK/corpus-NAME (the checked-in corpus is only read); a crash is written to
# WORK/crashes/ and fails the run. Usage: run.sh BINARY NAME SECONDS WORK [libFuzzer options...]
set -euo pipefail
binary=$1 name=$2 seconds=$3 work=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/corpus-$name" "$work/crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
shopt -s nullglob
kept=("$here/regressions/$name"/*)
if [ ${#kept[@]} -gt 0 ]; then
  "$binary" -runs=1 "${kept[@]}" >"$work/regressions-$name.log" 2>&1 || {
    tail -40 "$work/regressions-$name.log"
    echo "a kept crash of $name crashes again"
    exit 1
  }
fi
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/$name-" "$@" "$work/corpus-$name" "$here/corpus/$name"
