#!/usr/bin/env bash
# The browser test: serves the built site with ropeguard-scored --web on a free loopback port (raises
# verified against the game's assets) and plays it in Debian's Chromium through browser_test.js.
# Usage: tests/web/run.sh [NATIVE_BUILD (default build/dev)] [SITE (default build/web/site)]
set -e
cd "$(dirname "$0")/../.."
native=${1:-build/dev}
site=$(realpath "${2:-build/web/site}")
game=$native/src/app/ropeguard
scored=$native/server/ropeguard-scored
for file in "$game" "$scored" "$site/index.html"; do
  [ -e "$file" ] || { echo "browser test: no $file (build the native preset and the web preset first)"; exit 1; }
done
driver=$(tests/web/install_driver.sh)
work=$(mktemp -d "${TMPDIR:-/tmp}/ropeguard-web.XXXXXX")
log=$work/scored.log
"$scored" --port 0 --bind 127.0.0.1 --db "$work/bestscore.db" --put-rate 0 --verify --assets "$PWD/assets" \
  --web "$site" >"$log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null; wait $service 2>/dev/null; rm -rf "$work"' EXIT
source tools/service_address.sh
base=$(service_address "$log" $service) || exit 1
start=$(date +%s)
NODE_PATH="$driver/node_modules" node tests/web/browser_test.js "$base" "$PWD/$game" "$work/pages" && rc=0 || rc=$?
echo "browser test: $(($(date +%s) - start)) s in Chromium"
if [ $rc != 0 ]; then
  echo "--- service log (the pages' consoles are in ${TMPDIR:-/tmp}/ropeguard-web-failed/)"
  grep -v ' GET ' "$log" | tail -n 20
  rm -rf "${TMPDIR:-/tmp}/ropeguard-web-failed" && cp -r "$work" "${TMPDIR:-/tmp}/ropeguard-web-failed"
fi
exit $rc
