#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# The GL/EGL/Mesa packages give an offscreen GL 3.3 context with no display (llvmpipe), which
# the rendering tests and screenshots use; the ALSA/PulseAudio client libraries give sound.
#   ./deps.sh         the native build
#   ./deps.sh --web   also the browser build: emscripten, chromium, node and npm, and a deb-src
#                     entry so that tools/web-deps.sh can fetch SDL2's and Bullet's sources
# clang and its runtime libraries build the sanitizer run and the libFuzzer targets (asan preset).
set -euo pipefail
packages=(cmake g++ clang libclang-rt-dev ninja-build pkg-config libglm-dev nlohmann-json3-dev libfmt-dev libbullet-dev
          libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth
          libgl1 libopengl0 libegl1 libegl-mesa0 libgles2 libgl1-mesa-dri libgbm1
          libasound2 libpulse0)
web=0
[ "${1:-}" = "--web" ] && web=1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=0

if [ "$web" -eq 1 ]; then
  web_packages=(emscripten chromium dpkg-dev python3)
  # A node from another packaging (it brings its own npm) is kept as it is.
  command -v node >/dev/null || web_packages+=(nodejs)
  command -v npm >/dev/null || web_packages+=(npm)
  # apt-get source needs a deb-src line beside each deb one.
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    src=/etc/apt/sources.list.d/groundwork-src.sources
    echo "adding $src"
    for f in /etc/apt/sources.list.d/debian.sources; do
      [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" | $sudo tee "$src" >/dev/null
    done
    if [ ! -s "$src" ] && [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee "$src.list" >/dev/null
      $sudo rm -f "$src"
    fi
    $sudo apt-get update -qq
    updated=1
  fi
fi

install_missing() {  # [apt-get option...] -- package...
  local opts=() missing=()
  while [ "$1" != "--" ]; do opts+=("$1"); shift; done
  shift
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    [ "$updated" -eq 1 ] || $sudo apt-get update -qq
    updated=1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${opts[@]}" "${missing[@]}" >/dev/null
  fi
}
install_missing -- "${packages[@]}"
# The browser build's tools bring large recommended sets (a desktop for chromium) it does not use.
[ "$web" -eq 0 ] || install_missing --no-install-recommends -- "${web_packages[@]}"
