#!/usr/bin/env bash
# Installs the Debian packages Ropeguard builds with, when any is missing. Sourced by ./play and ./test.
packages=(build-essential cmake pkg-config lld
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libvorbis-dev libpng-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev zlib1g-dev
  libmicrohttpd-dev libpqxx-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev python3 ninja-build
  clang libclang-rt-dev clang-format clang-tidy xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" || exit 1
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" || exit 1
  else
    echo "Ropeguard needs these Debian packages. Install them with:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
  fi
fi
