#!/usr/bin/env bash
# Peak memory (max RSS) of `ropeguard` in a real 1920 x 1080 X window on Xvfb beside a bare SDL window's
# of the same size, at the main menu and in a survival battle at --bot 300 (goals: at most 1.3x and 1.5x
# the bare window).
# Usage: bench/sdl/memory.sh [BUILD_DIR]   (default: build/release; Xvfb from Debian's xvfb package)
#        ROPEGUARD=path/to/another/ropeguard bench/sdl/memory.sh   measures that build beside the same bare window
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 8 --target ropeguard bare_window >/dev/null
fi
source bench/sdl/xvfb.sh
start_xvfb
data=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$data"' EXIT
echo '{"width":1920,"height":1080}' >"$data/window.json"  # the game opens at the bare window's size
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# peak KiB of a command, the median of three runs
peak() { for _ in 1 2 3; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 2p; }
bare=$(peak "$build/bench/sdl/bare_window" 1920 1080)
game=${ROPEGUARD:-$build/src/app/ropeguard}
menu=$(peak "$game" --data-dir "$data" --screen MainMenu --seconds 5)
battle=$(peak "$game" --data-dir "$data" --screen SampleScene --bot 300 --seconds 20)
report() {
  awk -v name="$1" -v kib="$2" -v bare="$bare" -v goal="$3" 'BEGIN {
    r = kib / bare; printf "%s: %.1f MiB, %.2fx the bare window (goal: at most %.1fx) %s\n", name, kib / 1024, r, goal, r <= goal ? "met" : "MISSED" }'
}
awk -v bare="$bare" 'BEGIN { printf "bare SDL window, 1920 x 1080 (baseline): %.1f MiB\n", bare / 1024 }'
report "ropeguard at the main menu" "$menu" 1.3
report "ropeguard in a survival battle (--bot 300)" "$battle" 1.5
