#!/usr/bin/env bash
# The web build's figures (docs/web.md): serves build/web/site with ropeguard-scored --web on a free
# loopback port and measures it in Debian's headless Chromium (bench/web/measure.js). Says the load.
# Usage: bench/web/measure.sh [NATIVE_BUILD (default build/dev)] [SITE (default build/web/site)]
set -e
cd "$(dirname "$0")/../.."
native=${1:-build/dev}
site=$(realpath "${2:-build/web/site}")
scored=$native/server/ropeguard-scored
[ -x "$scored" ] && [ -f "$site/index.html" ] || { echo "measure.sh: build $scored and the web preset first"; exit 1; }
driver=$(tests/web/install_driver.sh)
work=$(mktemp -d "${TMPDIR:-/tmp}/ropeguard-webbench.XXXXXX")
"$scored" --port 0 --bind 127.0.0.1 --db "$work/bestscore.db" --put-rate 0 --web "$site" >"$work/log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null; wait $service 2>/dev/null; rm -rf "$work"' EXIT
source tools/service_address.sh
base=$(service_address "$work/log" $service) || exit 1
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
NODE_PATH="$driver/node_modules" node bench/web/measure.js "$base" "$site"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
