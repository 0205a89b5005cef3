#!/usr/bin/env bash
# Xlib's errors on SDL's connections: those that follow another client's destroying the window
# are taken as its aftermath, up to and through SDL_Quit; a fault of the program's own still
# reaches Xlib's handler, which prints it and exits.
# Usage: x_errors_test.sh X_ERRORS
source "$(dirname "$0")/xvfb_lib.sh"
X_ERRORS=$1

start_xvfb
status=0
"$X_ERRORS" wakeup >"$WORK/wakeup.out" 2>"$WORK/wakeup.err" || status=$?
[ "$status" = 0 ] || fail "wakeup: exit status $status: $(cat "$WORK/wakeup.err")"
[ "$(cat "$WORK/wakeup.out")" = "x_errors: ended" ] || fail "wakeup: $(cat "$WORK/wakeup.out")"
[ ! -s "$WORK/wakeup.err" ] || fail "wakeup: stderr says: $(cat "$WORK/wakeup.err")"

status=0
"$X_ERRORS" fault >/dev/null 2>"$WORK/fault.err" || status=$?
[ "$status" = 1 ] || fail "fault: exit status $status, expected 1: $(cat "$WORK/fault.err")"
grep -q "X Error of failed request:  BadWindow" "$WORK/fault.err" || fail "fault: stderr says: $(cat "$WORK/fault.err")"
grep -q "Major opcode of failed request:  8 (X_MapWindow)" "$WORK/fault.err" ||
    fail "fault: another request failed: $(cat "$WORK/fault.err")"
echo PASS
