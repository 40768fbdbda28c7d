#!/usr/bin/env bash
# Starts the shared best-score service on 127.0.0.1:8787 when nothing listens there, plays the game,
# and stops the service again when the game exits. Usage: play-with-service.sh BUILD_DIR [game args]
build=$1; shift
game=$build/src/app/ropeguard
scored=$build/server/ropeguard-scored
assets=$(cd "$(dirname "$0")/.." && pwd)/assets
data=${XDG_DATA_HOME:-$HOME/.local/share}/ropeguard/ropeguard
# The service keeps its database beside the game's data: in --data-dir DIR when the game is given one.
args=("$@")
for ((i = 0; i < ${#args[@]} - 1; i++)); do [ "${args[i]}" = --data-dir ] && data=${args[i + 1]}; done
pid=
if [ -x "$scored" ] && ! (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null; then
  mkdir -p "$data"
  # Raises are verified: only the replay of a run that reaches a score can raise the shared best.
  "$scored" --port 8787 --bind 127.0.0.1 --db "$data/bestscore.db" --verify --assets "$assets" >>"$data/scored.log" 2>&1 &
  pid=$!
  # A run that opens on the score screen asks at once: give the service a moment to listen.
  for _ in $(seq 40); do
    (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
fi
"$game" "$@"
rc=$?
[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
exit $rc
