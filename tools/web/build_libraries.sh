#!/usr/bin/env bash
# tools/web/build_libraries.sh CACHE: Debian's sources of the game's libraries, built for wasm with
# threads into CACHE/prefix. Called by setup.sh, which made CACHE/bin's emscripten wrappers. Each library
# leaves a stamp, so a run that stopped half-way goes on from the library it stopped in.
set -euo pipefail
cache=$1
prefix=$cache/prefix
export PATH=$cache/bin:$PATH
jobs=${ROPEGUARD_WEB_JOBS:-8}
flags="-O2 -pthread -ffp-contract=off"
# Only our prefix's pkg-config files, never the host's.
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
mkdir -p "$cache/src" "$cache/build" "$prefix/include" "$prefix/lib" "$cache/stamps"

# The unpacked source tree of Debian's source package $1 (downloaded once).
source_of() {
  local package=$1 dir
  dir=$(find "$cache/src" -mindepth 1 -maxdepth 1 -type d -name "$package-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$cache/src" && apt-get source -qq "$package" >"$cache/src/$package.log" 2>&1) ||
      { cat "$cache/src/$package.log" >&2; exit 1; }
    dir=$(find "$cache/src" -mindepth 1 -maxdepth 1 -type d -name "$package-[0-9]*" | head -n1)
  fi
  echo "$dir"
}

# emcmake's CMake for the source tree $1 with the options after it, built and installed.
cmake_library() {
  local tree=$1 build
  shift
  build=$cache/build/$(basename "$tree")
  rm -rf "$build"
  emcmake cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 ||
    { tail -n 40 "$build.log"; exit 1; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 && cmake --install "$build" >>"$build.log" 2>&1 ||
    { tail -n 40 "$build.log"; exit 1; }
}

# Runs the library step $1 unless its stamp says it is done.
step() {
  [ -f "$cache/stamps/$1" ] && return
  echo "web libraries: $1" >&2
  "build_$1"
  touch "$cache/stamps/$1"
}

# An autoconf build of the source tree $1 in a copy of its own, with the options after it. Old
# config.sub files do not know emscripten: the host given is a 32-bit Linux, which wasm32 resembles.
autoconf_library() {
  local tree=$1 build
  shift
  build=$cache/build/$(basename "$tree")
  rm -rf "$build" && cp -a "$tree" "$build"
  (cd "$build" && CFLAGS="$flags" emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" \
    --disable-shared --enable-static "$@" && emmake make -j "$jobs" && emmake make install) >"$build.log" 2>&1 ||
    { tail -n 40 "$build.log"; exit 1; }
}

build_zlib() {
  local build=$cache/build/zlib
  rm -rf "$build" && cp -a "$(source_of zlib)" "$build"
  (cd "$build" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install) >"$build.log" 2>&1 || { tail -n 40 "$build.log"; exit 1; }
}
build_libpng() { cmake_library "$(source_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF; }
build_ogg() { autoconf_library "$(source_of libogg)"; }
build_vorbis() { cmake_library "$(source_of libvorbis)" -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"; }
build_freetype() {
  cmake_library "$(source_of freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_harfbuzz() {
  cmake_library "$(source_of harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
}
build_sdl2() {
  cmake_library "$(source_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON \
    -DSDL_PTHREADS=ON
}
build_sdl2_ttf() {
  cmake_library "$(source_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
}
# SQLite's amalgamation is made from the source tree by its own tools (host cc and tclsh), then compiled.
build_sqlite() {
  local build=$cache/build/sqlite
  rm -rf "$build" && cp -a "$(source_of sqlite3)" "$build"
  (cd "$build" && ./configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c &&
    emcc $flags -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_FTS5=0 -c sqlite3.c -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/") \
    >"$build.log" 2>&1 || { tail -n 40 "$build.log"; exit 1; }
}
build_json() { cmake_library "$(source_of nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON; }

for library in zlib libpng ogg vorbis freetype harfbuzz sdl2 sdl2_ttf sqlite json; do
  step "$library"
done
