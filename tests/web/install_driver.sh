#!/usr/bin/env bash
# Makes sure the browser test has Debian's Chromium and the playwright-core driver (from the npm registry,
# into a cache; it downloads no browser of its own), then prints the folder that holds its node_modules.
set -e
version=1.66.1
cache=${ROPEGUARD_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ropeguard}/playwright-core-$version
install_debian() {
  if [ "$(id -u)" = 0 ]; then
    apt-get -o DPkg::Lock::Timeout=600 update -qq >&2 &&
      DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$@" >&2
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq >&2 && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >&2
  else
    echo "The browser test needs these Debian packages: sudo apt-get install $*" >&2
    exit 1
  fi
}
missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] || install_debian "${missing[@]}"
if [ ! -f "$cache/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$cache"
  # The driver only: playwright-core fetches no browser when installed.
  (cd "$cache" && npm install --no-save --no-audit --no-fund --silent "playwright-core@$version" >&2)
fi
echo "$cache"
