#!/usr/bin/env bash
# Kills the whole game with SIGKILL at random moments, RUNS times (default 200), while it plays levels,
# the shop, survival and the saved-game sync in turn (game_crash_player.cpp), on one data folder and
# one saved-games folder kept from launch to launch, as a player's are. After every kill the game's own
# readers must find nothing torn or set aside (settings.db, playerLevels.json, every replay, the saved
# game), and nothing less than after the kill before: won levels and their stars, coins plus the
# prices of the warriors bought, the best score, the saved game's best. The kills come 0.05-2.5 s
# into a launch, so that some land at the start (the sign-in and its sync) and most in play.
# Usage: bench/reliability/kill_game.sh [RUNS] [PRESET]   (PRESET: release, the default, dev or asan)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-200}
preset=${2:-release}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j8 --target game_crash_player >/dev/null
player=build/$preset/bench/reliability/game_crash_player
work=$(mktemp -d /tmp/ropeguard-kill-game-XXXXXX)
trap 'rm -rf "$work"' EXIT
data=$work/data games=$work/games out=$work/out.txt
state="" bad=0 early=0 rounds=0
for ((i = 1; i <= runs; i++)); do
  "$player" play "$data" "$games" "$i" >"$out" 2>/dev/null &
  pid=$!
  sleep "$((RANDOM % 3)).$(printf '%03d' $((RANDOM % 500 + 50)))"
  if ! kill -9 "$pid" 2>/dev/null; then
    early=$((early + 1))
    echo "run $i: the game had ended before the kill: $(tail -n 1 "$out")" >&2
  fi
  wait "$pid" 2>/dev/null || true
  rounds=$((rounds + $(grep -c '^round$' "$out" || true)))
  if line=$("$player" check "$data" "$games" "$state"); then
    state=$line
  else
    bad=$((bad + 1))
    echo "run $i: $line" >&2
  fi
done
echo "$runs kills, $bad with a broken or lost state, $early ended before the kill; $rounds rounds played;" \
  "after the last kill: $state"
((bad == 0 && early == 0))
