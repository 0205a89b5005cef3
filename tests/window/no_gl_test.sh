#!/usr/bin/env bash
# An X display without OpenGL (Xvfb without its GLX extension): the program cannot have its
# window with a context, and says so in one line on stderr, exits with status 1 and writes no
# debug.log.
# Usage: no_gl_test.sh STAGE
source "$(dirname "$0")/xvfb_lib.sh"

STAGE=$1
RUN=$WORK/run
mkdir -p "$RUN"

start_xvfb -extension GLX
start_program "$WORK/stage.out" "$RUN" "$STAGE"
wait_for_exit "$PROGRAM_PID" 60
ERR=$WORK/stage.out.err
[ "$EXIT_STATUS" = 1 ] || fail "exit status $EXIT_STATUS, expected 1; stderr: $(cat "$ERR")"
[ "$(wc -l <"$ERR")" = 1 ] || fail "stderr is not one line: $(cat "$ERR")"
[ ! -s "$WORK/stage.out" ] || fail "stdout not empty: $(cat "$WORK/stage.out")"
[ ! -e "$RUN/debug.log" ] || fail "debug.log was written"
echo "PASS: $(cat "$ERR")"
