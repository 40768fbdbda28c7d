#!/usr/bin/env bash
# Measures process start to the first presented frame for `ropeguard` and a bare SDL window on the
# game's renderer, in a real X window on Xvfb (installed from Debian's xvfb package when missing), on
# the machine as it is, beside 8 busy processes and on two cores. Builds the release preset.
# Usage: bench/sdl/startup.sh [BUILD_DIR]   (default: build/release)
#        BEFORE=other/build/src/app/ropeguard bench/sdl/startup.sh   measures another build in the same pairs
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 8 --target ropeguard bare_window startup_bench >/dev/null
fi
source bench/sdl/xvfb.sh
start_xvfb
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$build/bench/sdl/startup_bench" "$build/src/app/ropeguard" "$build/bench/sdl/bare_window" ${BEFORE:+"$BEFORE"}
