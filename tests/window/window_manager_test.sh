#!/usr/bin/env bash
# The program's window under a window manager (openbox on a private Xvfb server): its frame's
# outer corner at (384, 128) around a 640 x 480 client area, the Motif hints that allow moving
# and closing only, no maximise or resize action offered, and Escape still ending the run.
# Usage: window_manager_test.sh STAGE SOURCE_DIR
source "$(dirname "$0")/xvfb_lib.sh"
source "$(dirname "$0")/key_moves_lib.sh"

STAGE=$1
SOURCE_DIR=$2

start_xvfb
start_openbox

start_stage_on_assets "$STAGE" "$SOURCE_DIR"
wait_framed

# The frame's outer corner is the client area's corner less the frame's left and top extents.
read -r left _ top _ <<<"$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')"
window_area "$WINDOW"
[ "$((AREA_X - left)) $((AREA_Y - top))" = "384 128" ] ||
    fail "frame corner at ($((AREA_X - left)), $((AREA_Y - top))), expected (384, 128); extents $left, $top"
[ "$AREA_W $AREA_H" = "640 480" ] || fail "client area $AREA_W x $AREA_H, expected 640 x 480"

# Motif hints: functions and decorations given (0x3); move and close only (0x24); border, title
# and menu, without minimise or maximise buttons (0x1a).
motif=$(xprop -id "$WINDOW" _MOTIF_WM_HINTS)
grep -q '= 0x3, 0x24, 0x1a, 0x0, 0x0$' <<<"$motif" || fail "Motif hints: $motif"

actions=$(xprop -id "$WINDOW" _NET_WM_ALLOWED_ACTIONS)
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    if grep -q "_NET_WM_ACTION_$action" <<<"$actions"; then fail "the window manager offers $action: $actions"; fi
done
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || fail "no close action: $actions"
grep -q _NET_WM_ACTION_MOVE <<<"$actions" || fail "no move action: $actions"

xdotool key Escape
wait_for_exit "$STAGE_PID" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
[ "$(tail -n 1 "$RUN/debug.log")" = "End of log." ] || fail "last line: $(tail -n 1 "$RUN/debug.log")"
echo "PASS: $actions"
