#!/usr/bin/env bash
# A soak of the game: SECONDS (default 300) of unthrottled headless play (random taps and presses,
# the simulated player in battles, settings and replays saved as the game saves them) against the
# best-score service on a loopback port; prints RSS, open files and frame time at the start and end.
# With --load the service (verifying raises) is kept busy beside the game: a GET+PUT mix from
# scored-load on 16 connections for 10 s of every 60 (its PUTs carry no replay: each is a 422),
# its figures summed at the end; the access log is counted as it comes, not kept. PRESET is
# release (default) or asan, which builds the game and the service with the sanitizers and fails
# on any report.
# Usage: bench/reliability/soak.sh [SECONDS] [PRESET] [--load]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-300}
preset=${2:-release}
load=${3:-}
case "$preset" in release | asan) ;; *) echo "PRESET is release or asan" >&2; exit 2 ;; esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j8 --target soak ropeguard-scored scored-load >/dev/null
bin=build/$preset
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d /tmp/ropeguard-soak-XXXXXX)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
verify=()
[ -n "$load" ] && verify=(--verify --assets "$PWD/assets")
# The access log, counted: the load makes millions of lines.
"$bin/server/ropeguard-scored" --port "$port" --db "$work/bestscore.db" --put-rate 0 "${verify[@]}" \
  2>"$work/scored.err" > >(awk '$3 == "GET" { g++ } $3 == "PUT" { p++; if ($5 == 422) r++ }
    END { printf "%d GETs, %d PUTs answered (%d of them 422)", g, p, r }' >"$work/access.txt") &
scored=$!
loader=
cleanup() {
  [ -n "$loader" ] && kill "$loader" 2>/dev/null
  kill "$scored" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/healthz" && break; sleep 0.1; done
if [ -n "$load" ]; then
  (
    end=$(($(date +%s) + seconds))
    while [ "$(date +%s)" -lt "$end" ]; do
      "$bin/bench/scored/scored-load" mix "$port" 16 10 10 >>"$work/load.txt" 2>/dev/null || echo "failed" >>"$work/load.txt"
      sleep 50
    done
  ) &
  loader=$!
fi
mkdir -p "$work/data"
status=0
"$bin/bench/reliability/soak" "$seconds" "$work/data" "http://127.0.0.1:$port" || status=$?
if [ -n "$loader" ]; then wait "$loader" 2>/dev/null || true; loader=; fi
kill -TERM "$scored"
scored_status=0
wait "$scored" || scored_status=$?
sleep 0.5  # the counting ends with the service's output
echo "service: $(cat "$work/access.txt"); exit status $scored_status;" \
  "settings.db $(stat -c %s "$work/data/settings.db") bytes, $(ls "$work/data/replays" | wc -l) replays kept," \
  "log.txt $(stat -c %s "$work/data/log.txt") bytes"
if [ -n "$load" ]; then
  # Each load run prints: GETs/s, GET p99 ms, PUTs/s, PUT p99 ms, answers other than 200, starved.
  awk '$1 == "failed" { failed++; next }
       { runs++; gets += $1 * 10; puts += $3 * 10; errors += $5; starved += $6
         if ($2 > getp99) getp99 = $2; if ($4 > putp99) putp99 = $4 }
       END { printf "load: %d runs of 10 s (%d failed), %d GETs and %d PUTs, worst GET p99 %.2f ms, worst PUT p99 %.2f ms, %d answers other than 200 (the PUTs refused), %d connections starved\n",
                    runs, failed, gets, puts, getp99, putp99, errors, starved }' "$work/load.txt"
fi
if grep -q 'ERROR: AddressSanitizer\|runtime error\|LeakSanitizer' "$work/scored.err"; then
  echo "the service's sanitizer report:" >&2
  cat "$work/scored.err" >&2
  status=1
fi
[ "$scored_status" = 0 ] || status=1
exit $status
