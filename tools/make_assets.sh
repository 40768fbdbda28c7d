#!/usr/bin/env bash
# make_assets.sh: regenerates every picture, skeleton and sound of the game (see docs/assets.md).
# Needs python3 and rsvg-convert (Debian: librsvg2-bin); sox (Debian: sox) makes the music loops Ogg.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
for tool in python3 rsvg-convert; do
  command -v "$tool" >/dev/null || { echo "make_assets.sh needs $tool (sudo apt-get install python3 librsvg2-bin)"; exit 1; }
done
python3 tools/art/make_art.py
python3 tools/sound/make_sound.py
