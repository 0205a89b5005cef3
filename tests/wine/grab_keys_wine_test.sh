#!/usr/bin/env bash
# stage.exe under Wine with a window manager (openbox): a key released while the manager holds
# the keyboard and pointer, where no menu or move loop message reaches the program, does not stay
# down. Hold D until character 0 walks, then (1) drag the window by its title bar and release D
# during the drag, (2) open the manager's window menu (a right click on the title bar), release
# D, close it with Escape: each time character 0 stands still afterwards and A walks it. And (3)
# ten taps of D, each shorter than a tick, walk it: each tap is still seen once.
# Usage: grab_keys_wine_test.sh SESSION_DIR PREFIX ZIP WIN_PROBE
SESSION_DIR=$1
PREFIX=$2
ZIP=$3
WIN_PROBE=$4
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../window/key_moves_lib.sh"
command -v openbox >/dev/null || fail "openbox not found (Debian package openbox)"

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
STARTED_PIDS+=("$!")
wait_until 60 wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"

RUN=$(mktemp -d "$WORK/run.XXXXXX")
(cd "$RUN" && cmake -E tar xf "$ZIP") || fail "cannot unpack $ZIP"
RUN=$RUN/stage

# Character 0 stands in client rows 54-181.
left_of_0() {
    local out
    out=$(probe extent "$STAGE_TITLE" 0 54 640 182)
    [ "$out" != "extent none" ] || fail "character 0: nothing drawn"
    read -r _ out _ <<<"$out"
    echo "$out"
}

start_stage "$RUN"
wait_until 30 framed "$WINDOW" || fail "openbox does not frame the window"
read -r _ _ title _ <<<"$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')"
[ "$title" -ge 8 ] || fail "the frame has no title bar (top extent $title)"

# 1. The title bar dragged, D released during the drag.
window_area "$WINDOW"
before="$AREA_X $AREA_Y"
hold_d
xdotool mousemove $((AREA_X + 200)) $((AREA_Y - title / 2)) mousedown 1
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((AREA_X + 200 + 4 * step)) $((AREA_Y - title / 2 + 2 * step)); done
xdotool keyup d
for step in 1 2 3 4; do xdotool mousemove_relative 4 2; done
xdotool mouseup 1
moved() { window_area "$WINDOW"; [ "$AREA_X $AREA_Y" != "$before" ]; }
wait_until 10 moved || fail "the drag did not move the window (at $before)"
echo "title bar drag: the window moved from $before to $AREA_X $AREA_Y"
stays_put "title bar drag"
a_moves_left "title bar drag"

# 2. The manager's window menu, D released while it is open.
BASELINE=$(root_windows)
window_area "$WINDOW"
hold_d
xdotool keydown Alt_L key space keyup Alt_L   # openbox's own binding for its window menu
wait_until 10 openbox_menu_up || { xdotool keyup d; fail "Alt+Space opens no window menu of openbox (windows $(root_windows | tr '\n' ' '))"; }
xdotool keyup d
xdotool key Escape
wait_until 10 openbox_menu_gone || fail "Escape does not close the window menu"
focus_window "$WINDOW"
stays_put "window menu"
a_moves_left "window menu"

# 3. Taps shorter than a tick (xdotool presses and releases at once), a few ticks apart.
start=$(left_of_0)
for tap in 1 2 3 4 5 6 7 8 9 10; do
    xdotool key d
    sleep 0.1   # the taps' spacing, six ticks: each ends before the next begins
done
tapped() { [ $(( $(left_of_0) - start )) -ge 10 ]; }
wait_until 10 tapped || fail "ten taps of D moved character 0 from $start to $(left_of_0) only"
echo "taps: ten taps of D walk character 0 from $start to $(left_of_0)"

xdotool key Escape
wait_for_exit "$STAGE_PID" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS after Escape"
check_clean_log "$RUN/debug.log" "Escape after the grabs"
echo "PASS"
