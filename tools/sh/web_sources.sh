#!/usr/bin/env bash
# Fetches, once, Debian's sources of the libraries that the page's program compiles in for the
# recorder's GIF and PNG writers (giflib, libimagequant, libpng, zlib), with apt-get source, into
# BUILD/debian-src/NAME/ (patched, as Debian builds them); later builds find them there.
# Each is the version of the Linux build's own (the -dev package installed), or apt's when that
# one is gone. Usage: tools/sh/web_sources.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$1/debian-src"
# Source package and the binary package whose version it follows.
sources=(giflib:libgif-dev libimagequant:libimagequant-dev libpng1.6:libpng-dev zlib:zlib1g-dev)

missing=()
for s in "${sources[@]}"; do
  [ -f "$out/${s%%:*}.stamp" ] || missing+=("$s")
done
[ ${#missing[@]} -eq 0 ] && exit 0

tools/sh/deps.sh sources
mkdir -p "$out"
for s in "${missing[@]}"; do
  name=${s%%:*} binary=${s#*:}
  version=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
  work=$(mktemp -d "$out/.fetch-XXXXXX")
  echo "Fetching Debian's sources of $name${version:+ $version} for the web build"
  if ! (cd "$work" && apt-get source -qq -o APT::Sandbox::User=root --only-source "$name${version:+=$version}" >/dev/null 2>&1); then
    rm -rf "$work" && work=$(mktemp -d "$out/.fetch-XXXXXX")
    (cd "$work" && apt-get source -qq -o APT::Sandbox::User=root --only-source "$name" >/dev/null)
  fi
  tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  dsc=$(find "$work" -maxdepth 1 -name '*.dsc' -printf '%f\n' | head -n 1)
  [ -n "$tree" ] || { echo "web_sources.sh: apt-get source $name unpacked nothing" >&2; exit 1; }
  rm -rf "${out:?}/$name"
  mv "$tree" "$out/$name"
  rm -rf "$work"
  echo "$dsc" > "$out/$name.stamp"
done
