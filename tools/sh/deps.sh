#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing stage need, when missing.
# Usage: tools/sh/deps.sh run|web|test|sources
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

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

# The web build compiles Debian's own sources of the libraries inside the page's program
# (tools/sh/web_sources.sh, apt-get source), so apt needs source entries: a deb-src twin of each
# enabled deb source, deb822 stanzas (stage-deb-src.sources) and one-line entries
# (stage-deb-src.list) alike, for the same suites.
add_source_entries() {
  local dir=/etc/apt/sources.list.d
  if grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list "$dir"/*.list ||
     grep -qsiE '^Types:.*deb-src' "$dir"/*.sources; then
    return 0
  fi
  local stanzas="" lines=""
  for f in "$dir"/*.sources; do
    [ -f "$f" ] || continue
    stanzas+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      {
        n = split($0, line, "\n"); out = ""; deb = 0; off = 0
        for (i = 1; i <= n; ++i) {
          if (line[i] ~ /^#/) continue
          if (tolower(line[i]) ~ /^types:/) {
            if (line[i] ~ /[[:space:]]deb([[:space:]]|$)/) deb = 1
            line[i] = "Types: deb-src"
          }
          if (tolower(line[i]) ~ /^enabled:[[:space:]]*no/) off = 1
          out = out line[i] "\n"
        }
        if (deb && !off) print out
      }' "$f")$'\n\n'
  done
  for f in /etc/apt/sources.list "$dir"/*.list; do
    [ -f "$f" ] && lines+=$(sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f")$'\n'
  done
  if [ -z "${stanzas//[[:space:]]/}" ] && [ -z "${lines//[[:space:]]/}" ]; then
    echo "deps.sh: apt has no deb source to add a deb-src twin to" >&2
    return 1
  fi
  echo "Adding apt's source entries (deb-src) for the web build's libraries"
  [ -n "${stanzas//[[:space:]]/}" ] && printf '%s' "$stanzas" | $SUDO tee "$dir/stage-deb-src.sources" >/dev/null
  [ -n "${lines//[[:space:]]/}" ] && printf '%s' "$lines" | $SUDO tee "$dir/stage-deb-src.list" >/dev/null
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
}

if [ "${1:-run}" = sources ]; then
  dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q 'install ok installed' ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends dpkg-dev >/dev/null
  add_source_entries
  exit 0
fi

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
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
