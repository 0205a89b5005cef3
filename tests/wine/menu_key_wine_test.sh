#!/usr/bin/env bash
# stage.exe under Wine: a key held while the system menu's modal loop runs (the loop eats its
# key-up) does not stay down. Hold D, Alt+Space (the system menu opens), release D, close the
# menu: character 0 stops, and A moves it afterwards. Then the same through the menu's Move
# command (the keyboard move loop, which moves the window): it stops again, and A moves it.
# Usage: menu_key_wine_test.sh SESSION_DIR PREFIX ZIP WIN_PROBE
SESSION_DIR=$1
PREFIX=$2
ZIP=$3
WIN_PROBE=$4
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../window/key_moves_lib.sh"

unpack_run

# The system menu opens at the client area's top left, over rows 0-53, where the program draws
# nothing: that strip shows whether the menu is up, and once it is black again the program has
# drawn a frame after the loop.
menu_up() { [ "$(probe extent "$STAGE_TITLE" 0 0 640 50)" != "extent none" ]; }
menu_gone() { ! menu_up; }

# hold_d_into_menu: D held until character 0 walks, then Alt+Space opens the system menu.
hold_d_into_menu() {
    local start
    start=$(left_of_0)
    xdotool keydown d
    wait_until 20 moved_by 1 "$start" || { xdotool keyup d; fail "D does not move character 0"; }
    xdotool keydown Alt_L key space keyup Alt_L
    wait_until 20 menu_up || { xdotool keyup d; fail "Alt+Space: no system menu"; }
}

start_stage "$RUN"

# 1. The menu closed with Alt (the first Escape would only close its popup).
hold_d_into_menu
xdotool keyup d
xdotool key Alt_L
wait_until 20 menu_gone || fail "Alt does not close the system menu"
stays_put "system menu"
a_moves_left "system menu"

# 2. The menu's Move command: the keyboard move loop, two steps right, ended with Return.
outer_before=$(probe window "$STAGE_TITLE" | sed -n 's/^outer //p')
hold_d_into_menu
xdotool key m
xdotool keyup d
xdotool key Right Right Return
wait_until 20 menu_gone || fail "the move loop does not end with Return"
outer_after=$(probe window "$STAGE_TITLE" | sed -n 's/^outer //p')
[ "$outer_after" != "$outer_before" ] || fail "the move loop did not move the window ($outer_before)"
echo "move loop: the window moved from $outer_before to $outer_after"
stays_put "move loop"
a_moves_left "move loop"

xdotool key Escape
wait_for_exit "$STAGE_PID" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS after Escape"
check_clean_log "$RUN/debug.log" "Escape after the menus"
echo "PASS"
