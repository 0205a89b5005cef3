#!/usr/bin/env bash
# Each source file is compiled once per build folder: targets that share code link a library of
# it instead of listing its sources again. Reads the build's compile_commands.json.
# Usage: compile_once_test.sh BUILD_DIR
set -euo pipefail

DB=$1/compile_commands.json
[ -f "$DB" ] || { echo "FAIL: $DB not found (CMAKE_EXPORT_COMPILE_COMMANDS)" >&2; exit 1; }
files=$(grep -o '"file": *"[^"]*"' "$DB" | sed 's/^"file": *"//; s/"$//' | sort)
count=$(printf '%s\n' "$files" | grep -c .) || true
[ "$count" -gt 0 ] || { echo "FAIL: no compile commands in $DB" >&2; exit 1; }
twice=$(printf '%s\n' "$files" | uniq -c | awk '$1 > 1')
if [ -n "$twice" ]; then
    echo "FAIL: compiled more than once (times, file):" >&2
    echo "$twice" >&2
    exit 1
fi
echo "PASS: $count sources, each compiled once"
