#!/usr/bin/env bash
# arm64_replays.sh: every pinned scenario (tests/scenarios/*.txt) must play on 64-bit Arm exactly as on
# this machine: the headless `ropeguard` is cross-built for arm64 (cmake/arm64_toolchain.cmake) into
# build/arm64, run under qemu-aarch64, and tools/web/same_replays.py requires its logs, battle state
# hashes, settings and replay files byte for byte those of the dev preset's build/dev ropeguard.
#
# Usage: tools/cross/arm64_replays.sh [--fused]
#   --fused  build into build/arm64-fused with every a*b+c compiled as one fused step
#            (-ffp-contract=fast in place of the build's -ffp-contract=off) to show what the flag keeps.
# Needs root for apt (Debian's arm64 libraries through multiarch); prints the time of each stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

fused=0
[[ ${1:-} == --fused ]] && fused=1
build=build/arm64
((fused)) && build=build/arm64-fused

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.1f", b - a }'; }

# 1. The cross compilers, qemu and the arm64 libraries the headless game links (SQLite, zlib; libcurl's
# headers, as it is opened at run time). `ldd build/dev/src/app/ropeguard` lists them.
started=$(seconds)
host_packages=(g++-aarch64-linux-gnu qemu-user cmake ninja-build python3 nlohmann-json3-dev)
arm64_packages=(libsqlite3-dev:arm64 zlib1g-dev:arm64 libcurl4-openssl-dev:arm64)
missing=()
for package in "${host_packages[@]}" "${arm64_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
  apt-get -o DPkg::Lock::Timeout=600 update -q
  # A multiarch -dev package must match the host's version; apt says so here if it cannot.
  if ! apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"; then
    echo "arm64_replays: cannot install ${missing[*]} beside the host's packages" >&2
    exit 1
  fi
fi
echo "setup: $(elapsed "$started") s (installed: ${missing[*]:-nothing})"

# 2. The native dev build the arm64 one is compared with.
started=$(seconds)
cmake --preset dev >/dev/null
cmake --build --preset dev -j8 --target ropeguard >/dev/null
echo "native build (dev preset, ropeguard): $(elapsed "$started") s"

# 3. The arm64 build: only the headless game, optimised and compiled file by file as the release
# preset's is. (In unity batches Debian's aarch64 GCC 12 at -O3 once compiled a devirtualised call
# of GameScript::IncreaseScore's thunk into a call of memcpy: a crash on the first power-up.)
started=$(seconds)
launcher=()
if ((fused)); then
  mkdir -p "$build"
  # The compiler launched with the build's -ffp-contract=off turned into fused multiply-adds.
  cat >"$build/fused_compiler.sh" <<'EOF'
#!/bin/sh
compiler=$1
shift
for argument; do
  shift
  [ "$argument" = -ffp-contract=off ] && argument=-ffp-contract=fast
  set -- "$@" "$argument"
done
exec "$compiler" "$@"
EOF
  chmod +x "$build/fused_compiler.sh"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$root/$build/fused_compiler.sh"
            -DCMAKE_C_COMPILER_LAUNCHER="$root/$build/fused_compiler.sh")
fi
cmake -S . -B "$build" -G Ninja --toolchain "$root/cmake/arm64_toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DROPEGUARD_HEADLESS_ONLY=ON -DROPEGUARD_TESTS=OFF -DROPEGUARD_BENCHMARKS=OFF \
  -DROPEGUARD_UNITY_GAME=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j8 --target ropeguard >/dev/null
file "$build/src/app/ropeguard" | grep -q "ARM aarch64" || { echo "arm64_replays: $build is not an arm64 build" >&2; exit 1; }
echo "arm64 build ($build, Release): $(elapsed "$started") s"

# 4. Both builds play every pinned scenario. The arm64 one takes the C library of the cross compiler
# (qemu's prefix holds its loader) and SQLite and zlib from multiarch's folder: the order matters, as
# multiarch's own libc beside the cross loader hangs in the first pthread_create.
started=$(seconds)
status=0
python3 tools/web/same_replays.py --native build/dev/src/app/ropeguard --label arm64 \
  --runner "qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib:/usr/lib/aarch64-linux-gnu $root/$build/src/app/ropeguard" \
  --assets assets tests/scenarios/*.txt || status=$?
echo "scenarios played on both: $(elapsed "$started") s"
exit $status
