#!/usr/bin/env bash
# Each tool's folder includes only itself and tools/lib/, and tools/lib/ includes no tool's folder:
# what two tools share lives in tools/lib/, never in one of them.
# Usage: tool_includes_test.sh SOURCE_DIR
set -euo pipefail

cd "$1/tools"
bad=0
for dir in */; do
    dir=${dir%/}
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        used=$(sed -E 's|.*#include "tools/([^/"]+)/.*|\1|' <<<"${rest#*:}")
        if [ "$used" != "$dir" ] && [ "$used" != lib ] || { [ "$dir" = lib ] && [ "$used" != lib ]; }; then
            echo "tools/$file:$line: error: tools/$dir/ includes tools/$used/" >&2
            bad=$((bad + 1))
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"tools/[^/"]+/' "$dir" || true)
done
[ "$bad" = 0 ] || exit 1
echo "PASS: no tool folder includes another tool's folder"
