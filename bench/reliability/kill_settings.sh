#!/usr/bin/env bash
# Kills the settings writer with SIGKILL at random moments, RUNS times (default 100) in each mode,
# and checks after every kill that the store holds whole rounds only: PlayerCoins = 10 x Round,
# LastRound names Round, the file passes SQLite's integrity check and nothing was set aside; in the
# direct mode, also that no round the writer had reported committed was lost.
# Usage: bench/reliability/kill_settings.sh [RUNS]   (builds the release preset's writer first)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/reliability/kill_loop.sh
runs=${1:-100}
cmake --preset release >/dev/null
cmake --build --preset release -j6 --target settings_crash_writer >/dev/null
writer=build/release/bench/reliability/settings_crash_writer
work=$(mktemp -d /tmp/ropeguard-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT
check() {
  python3 - "$store" "${1:-0}" "$mode" <<'PY'
import os, sqlite3, sys
store, reported, mode = sys.argv[1], int(sys.argv[2] or 0), sys.argv[3]
db = sqlite3.connect(store)
assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "integrity"
tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
values = dict(db.execute("SELECT key, value FROM settings")) if "settings" in tables else {}  # killed before its first write
round_ = values.get("Round", 0)
assert values.get("PlayerCoins", 0) == 10 * round_, f"coins {values.get('PlayerCoins')} for round {round_}"
assert round_ == 0 or values.get("LastRound") == f"round {round_}", f"line {values.get('LastRound')} for round {round_}"
assert mode != "direct" or round_ >= reported, f"round {round_} but {reported} was reported committed"
folder = os.path.dirname(store)
assert not [f for f in os.listdir(folder) if ".unreadable-" in f], "set aside"
print(round_)
PY
}
status=0
for mode in direct busy; do
  store="$work/$mode/settings.db"
  mkdir -p "$work/$mode"
  echo -n "$mode: "
  kill_at_random "$runs" check "$writer" "$store" $mode || status=1
done
exit $status
