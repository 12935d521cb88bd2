#!/usr/bin/env bash
# Builds the browser build's C libraries (SDL2 and Bullet) for WebAssembly from Debian's source
# packages into a cache folder outside the work tree, and prints that folder's install prefix.
#   tools/web-deps.sh            build what is missing or stale, print the prefix
# The folder is named after the package versions and the compiler's version; a build that did
# not finish, or one configured otherwise, is built again. A failed build
# prints one line naming the package and its log, and exits 1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

fail() { echo "web-deps: $*" >&2; exit 1; }
command -v emcmake >/dev/null || fail "emscripten is not installed (run ./deps.sh --web)"

srcver() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -1; }
sdl_ver=$(srcver libsdl2)
bullet_ver=$(srcver bullet)
[ -n "$sdl_ver" ] && [ -n "$bullet_ver" ] || fail "no deb-src entry for libsdl2/bullet (run ./deps.sh --web)"
em_ver=$(emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
# How each library is configured; a cache built another way is built again.
sdl_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)
bullet_flags=(-DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF
              -DBUILD_BULLET2_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF
              -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF)
recipe=$(echo "Release ${sdl_flags[*]} ${bullet_flags[*]}" | sha256sum | cut -c1-12)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/groundwork/web-deps
root=$cache/sdl2-${sdl_ver%%+*}_bullet-${bullet_ver%%+*}_emcc-$em_ver
prefix=$root/prefix
stamp=$root/complete
jobs=${GROUNDWORK_JOBS:-$(nproc)}
[ "$jobs" -le 6 ] || jobs=6

mkdir -p "$root"
exec 9>"$root/.lock"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] \
   && [ -f "$prefix/lib/libSDL2.a" ] && [ -f "$prefix/lib/libBulletDynamics.a" ]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix" "$root/src" "$root/logs" "$stamp" "$root/failed"
mkdir -p "$root/src" "$root/logs"

# build PACKAGE LOGNAME CMAKE-ARGS...: fetch the source package, configure, build and install.
build() {
  local pkg=$1 name=$2; shift 2
  local log=$root/logs/$name.log
  echo "web-deps: building $pkg for wasm (log: $log)" >&2
  (
    set -e
    cd "$root/src"
    apt-get source -qq "$pkg"
    dir=$(find . -maxdepth 1 -mindepth 1 -type d -name "$name*" | head -1)
    emcmake cmake -S "$dir" -B "$root/src/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    cmake --build "$root/src/build-$name" -j "$jobs"
    cmake --install "$root/src/build-$name"
  ) >"$log" 2>&1 || { echo "$pkg failed; see $log" >>"$root/failed"; return 1; }
}

build libsdl2 libsdl2 "${sdl_flags[@]}" &
sdl_pid=$!
build bullet bullet "${bullet_flags[@]}" &
bullet_pid=$!
# Both run side by side (SDL's configure is mostly one core); the first failure is the one told.
wait $sdl_pid || true
wait $bullet_pid || true
[ ! -s "$root/failed" ] || fail "building $(head -n 1 "$root/failed")"
rm -rf "$root/src"
echo "$recipe" >"$stamp"
echo "$prefix"
