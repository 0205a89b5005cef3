#!/usr/bin/env bash
# stage-view when its display goes away under it: the X server killed and its connection cut by
# another client (xdotool windowkill) end it by itself within seconds with exit status 1 and one
# line on stderr; its window destroyed by another client (xdotool windowclose) ends it as the
# close box does (exit status 0, the GIF of the ticks played written), also when it goes while
# the viewer waits for events (SDL then sends its wake-up to the window that is gone, and the
# error comes back on a connection only SDL_Quit reads). Each time its working folder is removed.
# Usage: view_dying_display_test.sh STAGE_VIEW SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
SOURCE_DIR=$2
LOST="stage-view: the display was lost"

# view_until_ready NAME [ARGS...]: a fresh copy of the program's data in $WORK/NAME and the
# viewer on it, its window up and keys reaching it; sets RUN.
view_until_ready() {
    RUN="$WORK/$1"
    shift
    cp -r "$SOURCE_DIR/assets" "$RUN"
    start_view "$RUN" "$@"
    [ "$(run_folders_of "$RUN")" = 1 ] || fail "no working folder for $RUN"
}

# expect_end NAME STATUS: the viewer ends by itself with STATUS, its working folder gone.
expect_end() {
    wait_for_exit "$VIEW_PID" 30
    [ "$EXIT_STATUS" = "$2" ] || fail "$1: exit status $EXIT_STATUS, expected $2: $(cat "$WORK/view.out.err")"
    [ "$(run_folders_of "$RUN")" = 0 ] || fail "$1: the working folder is left behind"
}

# expect_lost NAME: ended as a lost display, saying so in one line.
expect_lost() {
    expect_end "$1" 1
    [ "$(cat "$WORK/view.out.err")" = "$LOST" ] || fail "$1: stderr says: $(cat "$WORK/view.out.err")"
}

# The X server killed while the viewer plays.
start_xvfb
view_until_ready server-killed
xdotool key space
expect paused 0
kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
expect_lost "X server killed"

start_xvfb
view_until_ready window-killed
xdotool windowkill "$WINDOW"
expect_lost "xdotool windowkill"

# Another client closing the window: the close box's path, which writes the GIF on quitting.
view_until_ready window-closed --export-gif "$WORK/closed.gif"
xdotool key period period period
expect tick 3
wait_until 20 settled || fail "the paused viewer keeps drawing: draws=$(st draws)"
xdotool windowclose "$WINDOW"
expect_end "xdotool windowclose" 0
grep -qx "stage-view: wrote ticks 1 to 3 to $WORK/closed.gif" "$WORK/view.out" ||
    fail "xdotool windowclose: no GIF of the ticks played: $(cat "$WORK/view.out" "$WORK/view.out.err")"
identify "$WORK/closed.gif" >/dev/null || fail "xdotool windowclose: the GIF does not read back"
echo PASS
