#!/usr/bin/env bash
# SOIL, built for Windows as stage.exe links it, loads the program's test image with the
# program's flags under Wine's OpenGL and gives a texture name other than 0.
# Usage: soil_wine_test.sh SESSION_DIR PREFIX SOIL_PROBE ASSETS_DIR
SESSION_DIR=$1
PREFIX=$2
SOIL_PROBE=$3
ASSETS=$4
source "$(dirname "$0")/wine_lib.sh"

cp -r "$ASSETS/PNG9" "$WORK/"
out=$(cd "$WORK" && wine "$SOIL_PROBE" 2>"$WORK/probe.err" | plain_lines) ||
    fail "soil_probe: $out $(cat "$WORK/probe.err")"
grep -qx "texture [1-9][0-9]*" <<<"$out" || fail "soil_probe: $out"
echo "$out"
echo "PASS"
