#!/usr/bin/env bash
# check_format.sh: clang-format in check mode over every C++ file the repository tracks (src/, server/,
# tests/, bench/), with the repository's .clang-format; exits non-zero and names each file that drifts.
# Mend with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v clang-format >/dev/null || { echo "check_format.sh needs clang-format (sudo apt-get install clang-format)"; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src server tests bench -name '*.cpp' -o -name '*.h')
drift=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc)" clang-format --dry-run 2>&1 | grep 'warning:' |
  cut -d: -f1 | sort | uniq -c)
if [ -n "$drift" ]; then
  echo "clang-format: lines to change in these files:"
  echo "$drift"
  exit 1
fi
echo "clang-format: ${#files[@]} files clean"
