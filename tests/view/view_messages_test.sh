#!/usr/bin/env bash
# stage-view's Messages panel on a folder with a long path and a bad line, at the smallest and
# the largest screen and zoom: the panel has room for its tabs and rows, and the long load
# problem and the log's long place wrap inside it, as the viewer's status reads back their places.
# Usage: view_messages_test.sh STAGE_VIEW SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
SOURCE_DIR=$2
RUN="$WORK/a-rather-long-folder-name-for-the-walk-cycle-experiments-of-the-second-act/run"
mkdir -p "$(dirname "$RUN")"
cp -r "$SOURCE_DIR/assets" "$RUN"
sed -i '4s/.*/999,1 not an action/' "$RUN/Scripts/scr_idle.txt"

# wrapped NAME: the text NAME lies inside the Messages panel's width and takes more than one
# line (the log's short message, one line, gives a line's height).
wrapped() {
    local px pw x w h
    read -r px _ pw _ <<<"$(st panel_messages)"
    read -r x _ w h <<<"$(st "$1")"
    [ "${w:-0}" -gt 0 ] || fail "$1 at ${W}x$H, zoom $Z: not shown ($(st "$1"))"
    [ "$x" -ge "$px" ] && [ $((x + w)) -le $((px + pw)) ] ||
        fail "$1 at ${W}x$H, zoom $Z: $(st "$1") runs off the Messages panel ($(st panel_messages))"
    read -r _ _ _ line <<<"$(st logtext)"
    [ "$h" -ge $((2 * line - 4)) ] || fail "$1 at ${W}x$H, zoom $Z: $(st "$1") is not wrapped"
}

for screen in "1280 720 1" "3840 2160 4"; do
    read -r W H Z <<<"$screen"
    XVFB_SCREEN="${W}x${H}x24" start_xvfb
    start_view "$RUN"
    xdotool windowsize "$WINDOW" "$W" "$H"
    expect window "$W $H"
    for _ in $(seq 2 "$Z"); do xdotool key equal; done
    expect zoom "$Z"
    xdotool key period
    expect tick 1
    expect messages 3
    wait_until 20 settled || fail "the viewer keeps drawing"
    read -r _ _ MW MH <<<"$(st panel_messages)"
    [ "$MW" -ge 320 ] && [ "$MH" -ge 280 ] || fail "at ${W}x$H, zoom $Z the Messages panel is cramped: $(st panel_messages)"
    st error | grep -qF "$RUN/Scripts/scr_idle.txt:4:1: error: " || fail "the load's problem is not shown: $(st error)"
    wrapped problemtext
    wrapped logplace
    read -r LX _ LW _ <<<"$(st logtext)"
    read -r PX _ PW _ <<<"$(st panel_messages)"
    [ "${LW:-0}" -gt 0 ] && [ $((LX + LW)) -le $((PX + PW)) ] || fail "the log's message runs off its panel: $(st logtext)"
    quit_view
    stop_xvfb
done
echo "messages: room for the Messages panel, and its long texts wrap inside it"
