#!/usr/bin/env bash
# Kills the file writer with SIGKILL at random moments, RUNS times (default 100) for each KIND, and
# checks after every kill, through the game's own readers, that the file holds the old round or the
# new one, never a mix, a torn file or a file set aside, and that no round reported written was lost.
# KIND: progress (playerLevels.json), purchase (the shop's buy, in settings.db), savedgame (a commit
# into the saved-games folder) or all (the default). See file_crash_writer.cpp for the rounds.
# Usage: bench/reliability/kill_files.sh [KIND] [RUNS]   (builds the release preset's writer first)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/reliability/kill_loop.sh
kinds=${1:-all}
runs=${2:-100}
[[ $kinds == all ]] && kinds="progress purchase savedgame"
cmake --preset release >/dev/null
cmake --build --preset release -j6 --target file_crash_writer >/dev/null
writer=build/release/bench/reliability/file_crash_writer
work=$(mktemp -d /tmp/ropeguard-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
for kind in $kinds; do
  check() { "$writer" "$kind" check "$work/$kind" "$1"; }
  echo -n "$kind: "
  kill_at_random "$runs" check "$writer" "$kind" write "$work/$kind" || status=1
done
exit $status
