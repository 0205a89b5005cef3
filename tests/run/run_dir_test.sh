#!/usr/bin/env bash
# ./run DIR refuses a folder that is missing or holds none of Scripts/, Data/ and PNG9/: one
# line on stderr, exit status 2, nothing installed, built or written.
# Usage: run_dir_test.sh SOURCE_DIR
# A fresh WORK folder, removed at the end, and fail(): the window tests' helpers (no X server).
source "$(dirname "$0")/../window/xvfb_lib.sh"

SRC=$1
TMP=$WORK

mkdir -p "$TMP/empty" "$TMP/other/Pictures"
touch "$TMP/other/Scripts"   # a file, not a folder
CASES=("$TMP/missing" "$TMP/empty" "$TMP/other" "$TMP/other/Scripts")
for dir in "${CASES[@]}"; do
    before=$(find "$TMP" | sort)
    status=0
    # No PATH to apt-get, cmake or a compiler: the refusal must come before any of them.
    env -i HOME="$TMP" PATH=/usr/bin:/bin bash "$SRC/run" "$dir" >"$TMP/out" 2>"$TMP/err" </dev/null ||
        status=$?
    [ "$status" = 2 ] || fail "$dir: exit status $status; stderr: $(cat "$TMP/err")"
    [ ! -s "$TMP/out" ] || fail "$dir: stdout: $(cat "$TMP/out")"
    [ "$(wc -l <"$TMP/err")" = 1 ] || fail "$dir: stderr is not one line: $(cat "$TMP/err")"
    grep -qF "$dir" "$TMP/err" || fail "$dir: the message does not name the folder: $(cat "$TMP/err")"
    rm -f "$TMP/out" "$TMP/err"
    [ "$(find "$TMP" | sort)" = "$before" ] || fail "$dir: something was created"
done
echo "PASS"
