#!/usr/bin/env bash
# stage.exe under Wine with a window manager (openbox): a key released while the manager holds
# the keyboard and pointer, where no menu or move loop message reaches the program, does not stay
# down. Hold D until character 0 walks, then (1) drag the window by its title bar and release D
# during the drag, (2) open the manager's window menu (Alt+Space, openbox's binding), release
# D, close it with Escape: each time character 0 stands still afterwards and A walks it. And (3)
# ten taps of D, each shorter than a tick, walk it: each tap is still seen once.
# Usage: grab_keys_wine_test.sh SESSION_DIR PREFIX ZIP WIN_PROBE
SESSION_DIR=$1
PREFIX=$2
ZIP=$3
WIN_PROBE=$4
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../window/key_moves_lib.sh"
start_openbox

unpack_run

start_stage "$RUN"
wait_framed
[ "$TITLE" -ge 8 ] || fail "the frame has no title bar (top extent $TITLE)"

# 1. The title bar dragged, D released during the drag.
released_in_title_drag

# 2. The manager's window menu, D released while it is open.
released_in_openbox_menu focus_window "$WINDOW"

# 3. Taps shorter than a tick, a few ticks apart.
short_taps_walk

xdotool key Escape
wait_for_exit "$STAGE_PID" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS after Escape"
check_clean_log "$RUN/debug.log" "Escape after the grabs"
echo "PASS"
