# Shared by the tests of keys a window manager or a menu swallows, for the program on Linux and
# stage.exe under Wine: how character 0 moves, read from its left edge. The caller defines
# left_of_0 (its left edge in pixels, by its own way of reading the window) and BASELINE (the
# root's viewable children before a menu opens), and has now_ms, wait_until and fail.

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
# openbox's menu: a window new since BASELINE that openbox's connection made (the X server gives
# each client its own range of ids: the top bits of openbox's own window's id).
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
