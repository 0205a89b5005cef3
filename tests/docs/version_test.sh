#!/usr/bin/env bash
# Every tool's --version prints one line, its own name and the project's version, and exits 0.
# Usage: version_test.sh VERSION TOOL...
set -euo pipefail
VERSION=$1
shift
for tool in "$@"; do
    name=$(basename "$tool")
    out=$("$tool" --version) || { echo "FAIL: $name --version exits with $?" >&2; exit 1; }
    [ "$out" = "$name $VERSION" ] || { echo "FAIL: $name --version says '$out', not '$name $VERSION'" >&2; exit 1; }
    echo "$out"
done
echo "PASS"
