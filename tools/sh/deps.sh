#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing stage need, when missing.
# Usage: tools/sh/deps.sh run|web|test
set -euo pipefail

# Building and running the program and its recorder.
run_pkgs=(build-essential cmake pkg-config libsdl2-dev libsoil-dev libgl1-mesa-dev libglu1-mesa-dev
          libgl1-mesa-dri libegl-dev libegl-mesa0 libpng-dev libgif-dev libimagequant-dev libx11-dev
          zlib1g-dev)
# The tests, benchmarks and fuzz targets on top, and the Debian package's man pages and checks.
test_pkgs=(libgtest-dev googletest libbenchmark-dev libstb-dev xvfb xdotool x11-utils x11-xkb-utils
           openbox g++-mingw-w64-x86-64 libz-mingw-w64-dev clang libclang-rt-14-dev wine wine64
           libimgui-dev nlohmann-json3-dev libjpeg62-turbo-dev fonts-dejavu-core imagemagick gimp python3-pil
           icoutils libxml2-utils tmux help2man lintian desktop-file-utils appstream debootstrap neovim vim
           emacs-nox elpa-eglot xterm)

# The web build and its server (./run --web); the tests add the three browser engines: Chromium
# (playwright-core), Firefox (puppeteer-core) and WebKit's MiniBrowser (its WebDriver).
web_pkgs=(emscripten nodejs)
web_test_pkgs=(chromium firefox-esr webkit2gtk-driver)

want=("${run_pkgs[@]}")
case "${1:-run}" in
  web) want+=("${web_pkgs[@]}") ;;
  test) want+=("${test_pkgs[@]}" "${web_pkgs[@]}" "${web_test_pkgs[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's nodejs comes without npm (the web server's sirv and the tests' playwright-core are
# installed with it); some nodejs builds bring their own.
if [ "${1:-run}" != run ] && ! command -v npm >/dev/null; then missing+=(npm); fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
