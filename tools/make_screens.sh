#!/usr/bin/env bash
# make_screens.sh: draws every screen of the game in its main states at 16:9, 20:9 and 4:3 and puts them on
# one contact sheet, docs/screens.png, so that a change that breaks a layout is seen. Needs the dev
# build's screen_sheet and ImageMagick's montage (Debian: imagemagick).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v montage >/dev/null || { echo "make_screens.sh needs montage (sudo apt-get install imagemagick)"; exit 1; }
cmake --preset dev >/dev/null
cmake --build --preset dev --target screen_sheet -j "$(nproc)" >/dev/null
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/dev/tests/sdl/screen_sheet "$shots"
montage "$shots"/*.png -tile 3x -geometry 480x270+6+6 -background '#1b1d27' -fill '#e8e0d0' \
  -label '%t' -pointsize 14 -depth 8 -colors 256 docs/screens.png
# A palette of 256, undithered, keeps the sheet a few MB with every shape on it.
convert docs/screens.png +dither -colors 256 PNG8:docs/screens.png
echo "docs/screens.png: $(ls "$shots" | wc -l) pictures"
