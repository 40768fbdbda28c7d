#!/usr/bin/env bash
# tidy.sh: runs clang-tidy with the repository's .clang-tidy over every source file of the dev preset
# (src/, server/, tests/, bench/), then the coroutine-parameter check; exits non-zero on any finding.
# Usage: tools/tidy.sh [FILE-REGEX]   (e.g. tools/tidy.sh src/battle/ to look at one folder)
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
for tool in clang-tidy run-clang-tidy; do
  command -v "$tool" >/dev/null || { echo "tidy.sh needs $tool (sudo apt-get install clang-tidy)"; exit 1; }
done
# Its own build folder, configured only (clang cannot read GCC's precompiled headers), file by file:
# under the dev preset's unity batches the compile database names only the batches, which the file
# pattern below never matches, and nothing would be checked.
cmake --preset dev -B build/tidy -DROPEGUARD_PRECOMPILED_HEADERS=OFF -DROPEGUARD_UNITY_GAME=OFF \
  -DROPEGUARD_UNITY_TESTS=OFF >/dev/null || exit 1
files=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))))' build/tidy/compile_commands.json)
[ "$files" -gt 100 ] || { echo "tidy: the compile database names only $files files"; exit 1; }
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
run-clang-tidy -p build/tidy -quiet -j "$jobs" "$PWD/${1:-(src|server|tests|bench)/}" >"$report" 2>&1 || status=1
# Only the findings, not the command lines and counts run-clang-tidy prints around them.
grep -v -E '^(clang-tidy|[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing|Found compiler error)' \
  "$report" | sed '/^$/d' || true
python3 tools/check_coroutine_params.py . || status=1
[ "$status" = 0 ] && echo "tidy: clean" || echo "tidy: findings above"
exit "$status"
