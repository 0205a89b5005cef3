#!/usr/bin/env bash
# The Linux program under a window manager (openbox on a private Xvfb server), as the Wine test
# grab_keys_wine_test.sh runs stage.exe: hold D until character 0 walks, then (1) drag the window
# by its title bar and release D during the drag, (2) open openbox's window menu (Alt+Space,
# openbox's binding) and release D while it holds the keyboard, close it with Escape, (3) release
# D while another client holds the keyboard on the window itself (no focus event comes at either
# end, so only the X server's key map tells): each time character 0 stands still afterwards and A
# walks it; (4) ten taps of D, each shorter than a tick, walk it. Pixels read back with
# ImageMagick's import.
# Usage: grab_keys_test.sh STAGE SOURCE_DIR X_GRAB_KEYBOARD
source "$(dirname "$0")/xvfb_lib.sh"
source "$(dirname "$0")/key_moves_lib.sh"

STAGE=$1
SOURCE_DIR=$2
GRAB=$3
command -v import >/dev/null || fail "ImageMagick's import not found (Debian package imagemagick)"

start_xvfb
start_openbox

start_stage_on_assets "$STAGE" "$SOURCE_DIR"
wait_framed
refocus() {
    xdotool windowfocus "$WINDOW"
    wait_until 10 has_focus "$WINDOW" || fail "the window does not take the focus"
}
refocus

# Character 0 stands in client rows 54-181: the left edge of what is drawn there ("" while
# nothing is).
left_edge() {
    import -window "$WINDOW" png:- 2>/dev/null | convert png:- -crop 640x128+0+54 +repage -threshold 1% -trim info:- 2>/dev/null |
        sed -nE 's/.* [0-9]+x[0-9]+ [0-9]+x[0-9]+\+([0-9]+)\+.*/\1/p'
}
drawn() { [ -n "$(left_edge)" ]; }
left_of_0() {
    local x
    x=$(left_edge)
    [ -n "$x" ] || fail "character 0: nothing drawn"
    echo "$x"
}

wait_until 20 drawn || fail "character 0 is never drawn"

# 1. The title bar dragged, D released during the drag.
released_in_title_drag

# 2. openbox's window menu, D released while it holds the keyboard.
released_in_openbox_menu refocus

# 3. Another client's grab of the keyboard on the window, D released during it: the window keeps
# the focus throughout, so SDL has no reason to look at the keyboard again.
hold_d
mkfifo "$WORK/grab.in"
"$GRAB" "$WINDOW" <"$WORK/grab.in" >"$WORK/grab.out" 2>&1 &
GRAB_PID=$!
STARTED_PIDS+=("$GRAB_PID")
exec 7>"$WORK/grab.in"
grabbed() { grep -qx grabbed "$WORK/grab.out"; }
wait_until 10 grabbed || { xdotool keyup d; fail "x_grab_keyboard: $(cat "$WORK/grab.out")"; }
released_at=$(left_of_0)
xdotool keyup d
has_focus "$WINDOW" || fail "the window lost the focus to the grab"
# The key-up comes after the next tick: once character 0 has stopped (at the latest at the
# screen's edge), it is near where D went up, and it stays there.
still() { local x; x=$(left_of_0); [ "$(left_of_0)" = "$x" ]; }
wait_until 10 still || fail "keyboard grab: character 0 never stops with D released"
[ $(( $(left_of_0) - released_at )) -le 48 ] ||
    fail "keyboard grab: character 0 walks on from $released_at to $(left_of_0) with D released"
stays_put "keyboard grab"
exec 7>&-
wait "$GRAB_PID" || fail "x_grab_keyboard: $(cat "$WORK/grab.out")"
a_moves_left "keyboard grab"

# 4. Taps shorter than a tick, a few ticks apart.
short_taps_walk

xdotool key Escape
wait_for_exit "$STAGE_PID" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
[ "$(tail -n 1 "$RUN/debug.log")" = "End of log." ] || fail "last line: $(tail -n 1 "$RUN/debug.log")"
echo "PASS"
