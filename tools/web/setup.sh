#!/usr/bin/env bash
# tools/web/setup.sh: everything the browser build needs, once. Installs Debian's emscripten, fetches
# Debian's own sources of the libraries the game links (apt-get source, after deb-src entries made from
# the suites apt already uses) and builds them for wasm, with threads, into a cache outside the tree:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/ropeguard/web-<key>
# (the key changes with build_libraries.sh and emscripten's version). A later run finds the cache complete
# and returns at once. Prints the cache's folder last. `setup.sh --built` only says whether it is there
# (exit 0) or not (exit 1), installing nothing. cmake/web_toolchain.cmake works the same folder out and
# runs this script when it is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
version_file=/usr/share/emscripten/emscripten-version.txt
key=$(cat "$here/build_libraries.sh" $( [ -f $version_file ] && echo $version_file) | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/ropeguard/web-$key
if [ -f "$cache/complete" ]; then
  echo "$cache"
  exit 0
elif [ "${1:-}" = --built ]; then
  exit 1
fi
started=$SECONDS

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo "$@"
  else
    echo "tools/web/setup.sh needs root for: $*" >&2
    exit 1
  fi
}
apt_install() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$@"
}

# The toolchain and what the libraries' own builds run on the host.
tools=(emscripten nodejs python3 cmake ninja-build dpkg-dev autoconf automake libtool make tcl xz-utils)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt_install "${missing[@]}" >/dev/null
fi

# Source entries for the suites apt already fetches packages from, written beside them.
src_list=/etc/apt/sources.list.d/ropeguard-web-src.sources
if ! apt-get source --print-uris -qq zlib >/dev/null 2>&1; then
  python3 - "$src_list.new" <<'PY'
import glob, re, sys
stanzas = []
for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    if path.endswith('ropeguard-web-src.sources'):
        continue
    for block in re.split(r'\n\s*\n', open(path).read()):
        fields = {}
        for line in block.splitlines():
            if line.startswith('#') or ':' not in line or line[0].isspace():
                continue
            name, value = line.split(':', 1)
            fields[name.strip()] = value.strip()
        if 'deb' in fields.get('Types', '').split() and fields.get('Enabled', 'yes') != 'no':
            fields['Types'] = 'deb-src'
            fields.pop('Architectures', None)
            stanzas.append(fields)
for path in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        words = line.split('#', 1)[0].split()
        if len(words) >= 3 and words[0] == 'deb':
            options = []
            if words[1].startswith('['):
                while not words[1].endswith(']'):
                    options.append(words.pop(1))
                options.append(words.pop(1))
            fields = {'Types': 'deb-src', 'URIs': words[1], 'Suites': words[2],
                      'Components': ' '.join(words[3:])}
            for option in ' '.join(options).strip('[] ').split():
                name, _, value = option.partition('=')
                if name == 'signed-by':
                    fields['Signed-By'] = value
            stanzas.append(fields)
with open(sys.argv[1], 'w') as out:
    out.write('# Source packages for the browser build (tools/web/setup.sh), from the entries beside it.\n')
    out.write('\n\n'.join('\n'.join(f'{k}: {v}' for k, v in s.items()) for s in stanzas) + '\n')
PY
  as_root mv "$src_list.new" "$src_list"
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
fi

mkdir -p "$cache"
# A writable copy of emscripten's own cache (Debian's is frozen) and the tools that use it.
emroot=/usr/share/emscripten
if [ ! -d "$cache/emcache/sysroot" ]; then
  rm -rf "$cache/emcache.part"
  cp -a "$emroot/cache" "$cache/emcache.part"
  mv "$cache/emcache.part" "$cache/emcache"
fi
sed -e "/^FROZEN_CACHE/d" -e "/^NODE_JS/d" "$emroot/.emscripten" >"$cache/emscripten.config"
cat >>"$cache/emscripten.config" <<CONFIG

CACHE = '$cache/emcache'
FROZEN_CACHE = False
# Node 20's own fetch shadows the one emscripten's output brings.
NODE_JS = ['$(command -v node)', '--no-experimental-fetch']
CONFIG
mkdir -p "$cache/bin"
for tool in emcc em++ emar emranlib em-config emcmake emconfigure emmake; do
  cat >"$cache/bin/$tool" <<WRAPPER
#!/bin/sh
# emscripten with Ropeguard's writable cache; Debian's node modules (acorn) found by its node.
export EM_CONFIG='$cache/emscripten.config' NODE_PATH=/usr/share/nodejs
exec python3 $emroot/$tool.py "\$@"
WRAPPER
  chmod +x "$cache/bin/$tool"
done
cat >"$cache/bin/node" <<WRAPPER
#!/bin/sh
# node as emscripten's output needs it: Debian's modules, and its own fetch rather than node's.
export NODE_PATH=/usr/share/nodejs
exec $(command -v node) --no-experimental-fetch "\$@"
WRAPPER
chmod +x "$cache/bin/node"

"$here/build_libraries.sh" "$cache"
# The libraries' sources and build trees are done with (the build logs stay): most of the cache's size.
find "$cache/build" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
rm -rf "$cache/src"
echo "$((SECONDS - started))" >"$cache/setup-seconds"
touch "$cache/complete"
echo "Web libraries built in $((SECONDS - started)) s" >&2
echo "$cache"
