#!/usr/bin/env bash
# stage.exe under Wine, unpacked from the Windows zip (package_test.sh checks what it holds),
# in a real X window: the window as Win32 reports it (title, client area,
# outer top-left corner), D, Left and L moving characters 0, 1 and 2 on the screen, and Escape,
# Alt+F4 and the close box each ending the run with exit code 0 and a clean seven-line
# debug.log with CR LF line ends; and a PNG bomb as the test image changing nothing.
# Usage: stage_wine_test.sh SESSION_DIR PREFIX ZIP WIN_PROBE X_CLOSE MAKE_PNG
SESSION_DIR=$1
PREFIX=$2
ZIP=$3
WIN_PROBE=$4
X_CLOSE=$5
MAKE_PNG=$6
source "$(dirname "$0")/wine_lib.sh"

[ -x "$X_CLOSE" ] || fail "x_close not found at '$X_CLOSE' (the Linux build's tests/window/x_close)"

# A fresh copy of the unpacked package; sets RUN.
unpack() {
    RUN=$(mktemp -d "$WORK/run.XXXXXX")
    (cd "$RUN" && cmake -E tar xf "$ZIP") || fail "cannot unpack $ZIP"
    RUN=$RUN/stage
    [ -f "$RUN/stage.exe" ] || fail "no stage/stage.exe in $ZIP"
}

# ends_cleanly HOW ASKED_MS: exit code 0 and a clean log; ASKED_MS is when the end was asked for.
ends_cleanly() {
    wait_for_exit "$STAGE_PID" 30
    [ "$EXIT_STATUS" = 0 ] || fail "$1: exit code $EXIT_STATUS: $(cat "$WORK/stage.out.err")"
    check_clean_log "$RUN/debug.log" "$1"
    echo "$1: exit code 0 after $(( $(now_ms) - $2 )) ms, clean log"
}

# The characters stand in rows 54-181, 182-309 and 310-437 of the client area (posY 54, 182 and
# 310, drawn 128 high). extent_of I: "LEFT TOP RIGHT BOTTOM" of what is drawn in character I's rows.
extent_of() {
    local top=$((54 + 128 * $1)) out
    out=$(probe extent "$STAGE_TITLE" 0 "$top" 640 $((top + 128)))
    [ "${out%% *}" = extent ] && [ "$out" != "extent none" ] || fail "character $1: nothing drawn ($out)"
    echo "${out#extent }"
}
left_of() { local e; e=$(extent_of "$1"); echo "${e%% *}"; }

moved_by() {  # moved_by I SIGN START: character I's left edge moved 24 px the SIGN way from START
    local now
    now=$(left_of "$1")
    [ $(( ($2) * (now - $3) )) -ge 24 ]
}

# hold_moves KEY I SIGN: holding KEY moves character I at least 24 px (SIGN 1 right, -1 left)
# while the other two stay where they stand.
hold_moves() {
    local key=$1 i=$2 sign=$3 start other before=() after
    for other in 0 1 2; do before[$other]=$(left_of "$other"); done
    start=${before[$i]}
    xdotool keydown "$key"
    wait_until 20 moved_by "$i" "$sign" "$start" || { xdotool keyup "$key"; fail "$key: character $i stays at $start"; }
    xdotool keyup "$key"
    for other in 0 1 2; do
        [ "$other" = "$i" ] && continue
        after=$(left_of "$other")
        [ $(( after - before[other] )) -le 8 ] && [ $(( before[other] - after )) -le 8 ] ||
            fail "$key: character $other moved too, from $((before[other])) to $after"
    done
    echo "$key: character $i moved from $start to $(left_of "$i")"
}

unzip_and_start() {
    unpack
    start_stage "$RUN"
    echo "ready (debug.log's sixth line, window mapped) $READY_MS ms after the start"
}

# Run 1: the package, the window, the keys, Escape.
unzip_and_start
report=$(probe window "$STAGE_TITLE")
grep -qx "title $STAGE_TITLE" <<<"$report" || fail "title: $report"
grep -qx "client [0-9-]* [0-9-]* 640 480" <<<"$report" || fail "client area: $report"
grep -qx "outer 384 128 [0-9-]* [0-9-]*" <<<"$report" || fail "outer rectangle: $report"
echo "$report" | sed -n '1,2p'
for i in 0 1 2; do
    read -r _ top _ bottom <<<"$(extent_of "$i")"
    [ "$top" -ge $((54 + 128 * i)) ] && [ "$bottom" -le $((182 + 128 * i)) ] || fail "character $i outside its rows"
done
hold_moves d 0 1
hold_moves Left 1 -1
hold_moves l 2 1
asked=$(now_ms)
xdotool key Escape
ends_cleanly "Escape" "$asked"

# Run 2: Alt+F4.
unzip_and_start
asked=$(now_ms)
xdotool keydown Alt_L keydown F4
ends_cleanly "Alt+F4" "$asked"
xdotool keyup F4 keyup Alt_L

# Run 3: the close box, as a window manager's close box asks for it.
unzip_and_start
asked=$(now_ms)
"$X_CLOSE" "$WINDOW" || fail "x_close"
ends_cleanly "close box" "$asked"

# Run 4: a PNG bomb (1 x 1 pixels declared, 1.1 GiB inflated) as the test image: the check
# before SOIL refuses it, so the run starts at once and Escape ends it.
unpack
"$MAKE_PNG" bomb "$RUN/PNG9/hk01_01.png" || fail "make_png"
start_stage "$RUN"
echo "PNG bomb: ready $READY_MS ms after the start"
asked=$(now_ms)
xdotool key Escape
ends_cleanly "Escape after the PNG bomb" "$asked"

echo "PASS"
