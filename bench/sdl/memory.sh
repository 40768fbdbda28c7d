#!/usr/bin/env bash
# Peak memory (max RSS) of `ropeguard` in a real 1920 x 1080 X window on Xvfb beside a bare SDL window's
# of the same size on the game's own renderer and hints, at the main menu and in a survival battle at
# --bot 300 (goals: at most 1.2x and 1.3x the bare window, by the median of paired rounds: each round
# runs the bare window and the game one after the other, so both see the same load). A bare window
# that draws one picture as large as itself is shown too, for what drawing anything costs there.
# Usage: bench/sdl/memory.sh [BUILD_DIR]   (default: build/release; Xvfb from Debian's xvfb package)
#        ROPEGUARD=path/to/another/ropeguard bench/sdl/memory.sh   measures that build beside the same bare window
#        ROUNDS=N (default 3)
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
game=${ROPEGUARD:-$build/src/app/ropeguard}
bare=$build/bench/sdl/bare_window
rounds=${ROUNDS:-3}
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }  # KiB
load_before=$(cut -d' ' -f1 /proc/loadavg)
rows=()
for ((round = 1; round <= rounds; round++)); do
  b=$(peak "$bare" 1920 1080)
  p=$(peak "$bare" 1920 1080 --picture)
  m=$(peak "$game" --data-dir "$data" --screen MainMenu --seconds 5)
  s=$(peak "$game" --data-dir "$data" --screen SampleScene --bot 300 --seconds 20)
  rows+=("$b $p $m $s")
done
load_after=$(cut -d' ' -f1 /proc/loadavg)
printf '%s\n' "${rows[@]}" | awk -v rounds="$rounds" -v load="$load_before-$load_after" -v cores="$(nproc)" '
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function mib(kib) { return sprintf("%.1f", kib / 1024) }
  { n++; bare[n] = $1; pic[n] = $2; menu[n] = $3; battle[n] = $4
    rb[n] = $3 / $1; rs[n] = $4 / $1; rp[n] = $2 / $1
    list_b = list_b (n > 1 ? ", " : "") mib($1); list_p = list_p (n > 1 ? ", " : "") mib($2)
    list_m = list_m (n > 1 ? ", " : "") mib($3); list_s = list_s (n > 1 ? ", " : "") mib($4) }
  function report(name, list, r, goal,   x) {
    x = median(r, n)
    printf "%s: %s MiB; %.2fx the bare window", name, list, x
    if (goal) printf " (goal: at most %.1fx) %s", goal, x <= goal ? "met" : "MISSED"
    printf "\n"
  }
  END {
    printf "%d paired rounds, load average %s on %d cores; peak RSS of each run, median of the ratios\n", rounds, load, cores
    printf "bare SDL window, 1920 x 1080, the game'"'"'s renderer (baseline): %s MiB\n", list_b
    report("the bare window drawing one picture its size (no goal: what any drawing costs)", list_p, rp, 0)
    report("ropeguard at the main menu", list_m, rb, 1.2)
    report("ropeguard in a survival battle (--bot 300)", list_s, rs, 1.3)
  }'
