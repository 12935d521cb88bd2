#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# The GL/EGL/Mesa packages give an offscreen GL 3.3 context with no display (llvmpipe), which
# the rendering tests and screenshots use; the ALSA/PulseAudio client libraries give sound.
# clang and its runtime libraries build the sanitizer run and the libFuzzer targets (asan preset).
set -euo pipefail
packages=(cmake g++ clang libclang-rt-dev ninja-build pkg-config libglm-dev nlohmann-json3-dev libfmt-dev libbullet-dev
          libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth
          libgl1 libopengl0 libegl1 libegl-mesa0 libgles2 libgl1-mesa-dri libgbm1
          libasound2 libpulse0)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
