#!/usr/bin/env bash
# The build's switches: with STAGE_TOOLS and BUILD_TESTING off only the program is configured,
# with BUILD_TESTING off the tools are and no test or benchmark is.
# Usage: build_switches_test.sh SOURCE_DIR
set -euo pipefail

SOURCE=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0

# targets BUILD_DIR OPTION...: the build's targets, one a line.
targets() {
    local dir=$1
    shift
    cmake -S "$SOURCE" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" --target help | sed -n 's/^\.\.\. //p' | sed 's/ .*//'
}

# expect LIST HAS|LACKS TARGET...
expect() {
    local list=$1 want=$2
    shift 2
    for t in "$@"; do
        if grep -qx -- "$t" <<<"$list"; then has=HAS; else has=LACKS; fi
        if [ "$has" != "$want" ]; then
            echo "FAIL: $label: the build $( [ "$want" = HAS ] && echo lacks || echo has ) $t" >&2
            fail=1
        fi
    done
}

label="STAGE_TOOLS and BUILD_TESTING off"
list=$(targets "$WORK/program" -DSTAGE_TOOLS=OFF -DBUILD_TESTING=OFF)
expect "$list" HAS stage stage_core
expect "$list" LACKS stage-check stage-record stage_checker check_tests stage-bench-check

label="BUILD_TESTING off"
list=$(targets "$WORK/tools" -DBUILD_TESTING=OFF)
expect "$list" HAS stage stage-check stage-record stage_checker
expect "$list" LACKS check_tests actors_tests stage-bench-check

[ "$fail" = 0 ] || exit 1
echo "PASS: the switches leave out the tools and the tests"
