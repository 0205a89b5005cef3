#!/usr/bin/env bash
# The program when its display goes away under it: the X server killed, its connection cut by
# another client (xdotool windowkill), and its window destroyed by another client (xdotool
# windowclose). Each ends by itself within seconds with "End of log." as the log's last line:
# exit status 1 when the display is gone, 0 for the destroyed window, which ends as the close
# box does. And a debug.log that is a FIFO nothing reads neither blocks it nor stops SIGTERM.
# Usage: dying_display_test.sh STAGE SOURCE_DIR
source "$(dirname "$0")/xvfb_lib.sh"

STAGE=$1
SOURCE_DIR=$2

# run_until_ready NAME: a fresh copy of the program's data in $WORK/NAME and the program in its
# window there, ready for keys; sets RUN and STAGE_PID.
run_until_ready() {
    RUN="$WORK/$1"
    cp -r "$SOURCE_DIR/assets" "$RUN"
    start_program "$WORK/$1.out" "$RUN" "$STAGE"
    STAGE_PID=$PROGRAM_PID
    wait_for_stage_ready "$STAGE_PID" "$RUN"
}

# expect_end NAME STATUS: the program ends within 10 s with STATUS and a log that ends.
expect_end() {
    wait_for_exit "$STAGE_PID" 10
    [ "$EXIT_STATUS" = "$2" ] || fail "$1: exit status $EXIT_STATUS, expected $2: $(cat "$PROGRAM_ERR")"
    [ "$(tail -n 1 "$RUN/debug.log")" = "End of log." ] ||
        fail "$1: the log does not end: $(tail -n 2 "$RUN/debug.log")"
}

# The X server killed while the program runs.
start_xvfb
run_until_ready server-killed
kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
expect_end "X server killed" 1

start_xvfb
run_until_ready window-killed
xdotool windowkill "$WINDOW"
expect_end "xdotool windowkill" 1

run_until_ready window-closed
xdotool windowclose "$WINDOW"
expect_end "xdotool windowclose" 0

# debug.log a FIFO that nothing reads: the program opens it without waiting, drops its messages,
# runs, and SIGTERM ends it at once (exit status 0, as its close box does).
RUN="$WORK/fifo-log"
cp -r "$SOURCE_DIR/assets" "$RUN"
mkfifo "$RUN/debug.log"
start_program "$WORK/fifo-log.out" "$RUN" "$STAGE"
STAGE_PID=$PROGRAM_PID
wait_for_window "$STAGE_PID"
wait_until 30 has_focus "$WINDOW" || fail "debug.log a FIFO: the window does not get the keyboard focus"
kill -TERM "$STAGE_PID"
wait_for_exit "$STAGE_PID" 2
[ "$EXIT_STATUS" = 0 ] || fail "debug.log a FIFO: exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
[ -p "$RUN/debug.log" ] || fail "debug.log a FIFO: replaced"
echo PASS
