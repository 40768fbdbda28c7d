#!/usr/bin/env bash
# Measures process start to the first presented frame for `ropeguard` and a bare SDL window, in a
# real X window on Xvfb (installed from Debian's xvfb package when missing). Builds the release preset.
# Usage: bench/sdl/startup.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if ! command -v Xvfb >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb >/dev/null
  else
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb >/dev/null
  fi
fi
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 8 --target ropeguard bare_window startup_bench >/dev/null
fi
display=
for n in $(seq 90 130); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=$n; break; }
done
[ -n "$display" ] || { echo "no free X display number"; exit 2; }
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
DISPLAY=":$display" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$build/bench/sdl/startup_bench" "$build/src/app/ropeguard" "$build/bench/sdl/bare_window"
