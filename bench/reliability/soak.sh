#!/usr/bin/env bash
# A soak of the game: SECONDS (default 300) of unthrottled headless play (random taps and presses,
# the simulated player in battles, settings and replays saved as the game saves them) against the
# best-score service on a loopback port; prints RSS, open files and frame time at the start and end.
# Usage: bench/reliability/soak.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-300}
cmake --preset release >/dev/null
cmake --build --preset release -j8 --target soak ropeguard-scored >/dev/null
work=$(mktemp -d /tmp/ropeguard-soak-XXXXXX)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
build/release/server/ropeguard-scored --port "$port" --db "$work/bestscore.db" --put-rate 0 >"$work/access.log" 2>"$work/scored.err" &
scored=$!
trap 'kill "$scored" 2>/dev/null; wait "$scored" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q . "$work/scored.err" && break; sleep 0.1; done
mkdir -p "$work/data"
build/release/bench/reliability/soak "$seconds" "$work/data" "http://127.0.0.1:$port"
echo "service: $(grep -c ' GET ' "$work/access.log" || true) GETs, $(grep -c ' PUT ' "$work/access.log" || true) PUTs answered;" \
  "settings.db $(stat -c %s "$work/data/settings.db") bytes, $(ls "$work/data/replays" | wc -l) replays kept," \
  "log.txt $(stat -c %s "$work/data/log.txt") bytes"
