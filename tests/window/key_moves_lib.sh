# Shared by the tests of keys a window manager or a menu swallows, for the program on Linux and
# stage.exe under Wine: how character 0 moves, read from its left edge, and the scenarios both
# run. The caller defines left_of_0 (its left edge in pixels, by its own way of reading the
# window) and has WINDOW, now_ms, wait_until, window_area, has_focus and fail.

# moved_by SIGN START: character 0's left edge moved 24 px the SIGN way from START.
moved_by() { [ $(( ($1) * ($(left_of_0) - $2) )) -ge 24 ]; }

# stays_put HOW: character 0's left edge keeps within 12 px (its idle frames and the one tick
# that still sees the key) of where it is, for 600 ms; a key left down walks it 30 px and more
# in that time.
stays_put() {
    local first now lo hi until
    first=$(left_of_0)
    lo=$first hi=$first
    until=$(( $(now_ms) + 600 ))
    while [ "$(now_ms)" -lt "$until" ]; do
        now=$(left_of_0)
        [ "$now" -lt "$lo" ] && lo=$now
        [ "$now" -gt "$hi" ] && hi=$now
    done
    [ $((hi - lo)) -le 12 ] || fail "$1: character 0 walks on from $first to $now with D released"
    echo "$1: character 0 stays at $lo-$hi"
}

# a_moves_left HOW: holding A walks character 0 left; it stops again when A is released.
a_moves_left() {
    local start
    start=$(left_of_0)
    xdotool keydown a
    wait_until 20 moved_by -1 "$start" || { xdotool keyup a; fail "$1: A does not move character 0 (at $start)"; }
    xdotool keyup a
    echo "$1: A moves character 0 from $start to $(left_of_0)"
}

# hold_d: D held down until character 0 walks right.
hold_d() {
    local start
    start=$(left_of_0)
    xdotool keydown d
    wait_until 20 moved_by 1 "$start" || { xdotool keyup d; fail "D does not move character 0"; }
}

# The root's viewable children: the manager's menu is one more of them while it is open.
root_windows() {
    local w
    for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        if xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$w"; fi
    done
    return 0
}
# openbox's menu: a window new since BASELINE (the root's viewable children before it opened)
# that openbox's connection made (the X server gives each client its own range of ids: the top
# bits of openbox's own window's id).
openbox_client() { printf '%d' $(( $(xprop -root _NET_SUPPORTING_WM_CHECK | sed 's/.*# //') >> 21 )); }
openbox_menu_up() {
    local w
    for w in $(root_windows); do
        grep -qx "$w" <<<"$BASELINE" && continue
        [ $(( w >> 21 )) = "$(openbox_client)" ] && return 0
    done
    return 1
}
openbox_menu_gone() { [ "$(root_windows)" = "$BASELINE" ]; }

# The window manager is ready once it has announced itself on the root window, and a window is
# managed once the manager has put its frame extents on it.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

# start_openbox: openbox on the test's display, its log in $WORK/openbox.log.
start_openbox() {
    command -v openbox >/dev/null || fail "openbox not found (Debian package openbox)"
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until 60 wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

# wait_framed: the window framed by openbox; TITLE is the frame's top extent (its title bar).
wait_framed() {
    wait_until 30 framed "$WINDOW" || fail "openbox does not frame the window"
    read -r _ _ TITLE _ <<<"$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')"
}

# released_in_title_drag: D held, the window dragged by its title bar, D released during the
# drag; character 0 then stands still and A walks it.
released_in_title_drag() {
    local before
    window_area "$WINDOW"
    before="$AREA_X $AREA_Y"
    hold_d
    xdotool mousemove $((AREA_X + 200)) $((AREA_Y - TITLE / 2)) mousedown 1
    for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((AREA_X + 200 + 4 * step)) $((AREA_Y - TITLE / 2 + 2 * step)); done
    xdotool keyup d
    for step in 1 2 3 4; do xdotool mousemove_relative 4 2; done
    xdotool mouseup 1
    moved() { window_area "$WINDOW"; [ "$AREA_X $AREA_Y" != "$before" ]; }
    wait_until 10 moved || fail "the drag did not move the window (at $before)"
    echo "title bar drag: the window moved from $before to $AREA_X $AREA_Y"
    stays_put "title bar drag"
    a_moves_left "title bar drag"
}

# released_in_openbox_menu REFOCUS...: D held, openbox's window menu opened with Alt+Space (its
# own binding), D released while the menu holds the keyboard, the menu closed with Escape, then
# the command REFOCUS gives the window the focus back; character 0 stands still and A walks it.
released_in_openbox_menu() {
    BASELINE=$(root_windows)
    hold_d
    xdotool keydown Alt_L key space keyup Alt_L
    wait_until 10 openbox_menu_up || { xdotool keyup d; fail "Alt+Space opens no window menu of openbox (windows $(root_windows | tr '\n' ' '))"; }
    xdotool keyup d
    xdotool key Escape
    wait_until 10 openbox_menu_gone || fail "Escape does not close the window menu"
    "$@"
    stays_put "window menu"
    a_moves_left "window menu"
}

# short_taps_walk: ten taps of D, each shorter than a tick (xdotool presses and releases at
# once), a few ticks apart, walk character 0: each tap is seen once.
short_taps_walk() {
    local start
    start=$(left_of_0)
    for tap in 1 2 3 4 5 6 7 8 9 10; do
        xdotool key d
        sleep 0.1   # the taps' spacing, six ticks: each ends before the next begins
    done
    tapped() { [ $(( $(left_of_0) - start )) -ge 10 ]; }
    wait_until 10 tapped || fail "ten taps of D moved character 0 from $start to $(left_of_0) only"
    echo "taps: ten taps of D walk character 0 from $start to $(left_of_0)"
}
