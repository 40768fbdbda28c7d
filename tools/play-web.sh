#!/usr/bin/env bash
# ./play --web: builds the browser build (installing its toolchain once), then serves it and the shared
# best score from one ropeguard-scored (raises verified) and prints the address to open. Ctrl-C stops it.
# Extra arguments go to the service, e.g. --port 9000, or --bind 0.0.0.0 --cert FILE --key FILE for a
# phone on the same network (a browser gives threads only to HTTPS pages or to this machine's own).
set -e
cd "$(dirname "$0")/.."
source tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target ropeguard-scored
[ -x tools/web/setup.sh ] && tools/web/setup.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
site=$PWD/build/web/site
[ -f "$site/index.html" ] || { echo "The web build left no $site/index.html"; exit 1; }
data=${XDG_DATA_HOME:-$HOME/.local/share}/ropeguard/ropeguard
mkdir -p "$data"
port=8787  # the native game's own address for the best score, when nothing else listens there
(exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && port=0
log=$(mktemp "${TMPDIR:-/tmp}/ropeguard-web.XXXXXX")
build/release/server/ropeguard-scored --port $port --bind 127.0.0.1 --db "$data/bestscore.db" --verify \
  --assets "$PWD/assets" --web "$site" "$@" >"$log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null; wait $service 2>/dev/null; rm -f "$log"' EXIT
trap 'exit 130' INT TERM
source tools/service_address.sh
address=$(service_address "$log" $service) || exit 1
echo "Ropeguard is served at $address/ (options as in the address: $address/?screen=SampleScene&bot=600)"
echo "Ctrl-C stops the service."
# The service's log follows; waiting on the service (not on tail) lets a signal stop both at once.
tail -n +2 -f "$log" --pid $service &
wait $service
