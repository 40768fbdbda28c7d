#!/usr/bin/env bash
# CI's browser step: makes sure the web preset is built (./test builds it once its libraries are there;
# this is a no-op then) and plays the site in Chromium against the dev build's service (tests/web/run.sh).
set -e
cd "$(dirname "$0")/../.."
start=$(date +%s)
[ -x tools/web/setup.sh ] && tools/web/setup.sh >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
echo "web build: $(($(date +%s) - start)) s"
tests/web/run.sh build/dev build/web/site
