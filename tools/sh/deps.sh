#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing stage need, when missing.
# Usage: tools/sh/deps.sh run|test
set -euo pipefail

# Building and running the program and its recorder.
run_pkgs=(build-essential cmake pkg-config libsdl2-dev libsoil-dev libgl1-mesa-dev libglu1-mesa-dev
          libgl1-mesa-dri libegl-dev libegl-mesa0 libpng-dev libgif-dev libimagequant-dev libx11-dev)
# The tests, benchmarks and fuzz targets on top.
test_pkgs=(libgtest-dev googletest libbenchmark-dev libstb-dev xvfb xdotool x11-utils x11-xkb-utils
           openbox g++-mingw-w64-x86-64 clang libclang-rt-14-dev wine wine64 libimgui-dev
           icoutils libxml2-utils)

want=("${run_pkgs[@]}")
[ "${1:-run}" = test ] && want+=("${test_pkgs[@]}")

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
