#!/usr/bin/env bash
# Configures and builds the web build in build-web/ with Debian's emscripten: build-web/site/ is
# then the page, the program and its data, ready for any static web server. SOIL is built from
# its sources beside the project (or STAGE_SOIL_SOURCE_DIR); without them this says so in one
# line and exits with 3. Debian's sources of the libraries the page's GIF and PNG writers use are
# fetched once into build-web/debian-src (tools/sh/web_sources.sh).
# Usage: tools/sh/web_build.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/../.."
soil_src=${STAGE_SOIL_SOURCE_DIR:-../shared/third_party/soil/src}
if [ ! -f "$soil_src/SOIL.c" ]; then
  echo "Web build skipped: no SOIL sources at $soil_src (see docs/web.md)"
  exit 3
fi
# Debian's emscripten runs its JavaScript tools with node, which finds Debian's node modules
# (acorn, ...) only when told where they are.
export NODE_PATH=/usr/share/nodejs
# Debian's sources of the GIF and PNG writers' libraries, fetched once into build-web/debian-src.
tools/sh/web_sources.sh build-web
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DSTAGE_SOIL_SOURCE_DIR="$(cd "$soil_src" && pwd)" \
  -DSTAGE_WEB_SOURCES_DIR="$PWD/build-web/debian-src" -DSTAGE_HOST_BUILD_DIR="$PWD/build" >/dev/null
cmake --build build-web -j"${1:-$(nproc)}"
