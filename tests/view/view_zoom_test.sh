#!/usr/bin/env bash
# stage-view at every zoom it offers on screens of 1280 x 720, 1920 x 1080 and 3840 x 2160: the
# zooms offered are those whose scene leaves the panels their room, the scene is at a whole zoom,
# every panel lies inside the window and the Messages panel has its room, as the viewer's status
# reads back the panels' places.
# Usage: view_zoom_test.sh STAGE_VIEW SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
SOURCE_DIR=$2
RUN="$WORK/run"
cp -r "$SOURCE_DIR/assets" "$RUN"

# inside NAME W H: the panel NAME's rectangle is not empty and lies inside a W x H window.
inside() {
    local x y w h
    read -r x y w h <<<"$(st "$1")"
    [ "${w:-0}" -gt 0 ] && [ "${h:-0}" -gt 0 ] || fail "$1 at ${2}x$3, zoom $(st zoom): not drawn ($(st "$1"))"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$2" ] && [ $((y + h)) -le "$3" ] ||
        fail "$1 at ${2}x$3, zoom $(st zoom): $x $y $w $h leaves the window"
}

for screen in "1280 720 1" "1920 1080 1" "3840 2160 1 2 3 4"; do
    read -r W H EXPECTED <<<"$screen"
    XVFB_SCREEN="${W}x${H}x24" start_xvfb
    start_view "$RUN"
    xdotool windowsize "$WINDOW" "$W" "$H"
    expect window "$W $H"
    expect zooms "$EXPECTED"
    for z in $EXPECTED; do
        xdotool key minus minus minus
        expect zoom 1
        for _ in $(seq 2 "$z"); do xdotool key equal; done
        expect zoom "$z"
        expect scene "0 0 $z"
        # A zoom past the largest offered is not taken.
        [ "$z" != "${EXPECTED##* }" ] || { xdotool key equal; xdotool key period; expect tick 1; expect zoom "$z"; xdotool key comma; expect tick 0; }
        for p in panel_run panel_characters panel_messages; do inside "$p" "$W" "$H"; done
        # The Messages panel has room for its tabs and some rows, wherever it goes.
        read -r _ _ mw mh <<<"$(st panel_messages)"
        [ "$mw" -ge 320 ] && [ "$mh" -ge 280 ] || fail "at ${W}x$H, zoom $z the Messages panel is cramped: $(st panel_messages)"
        # The scene's place is the panels' rest: the Characters panel right of it, the Run panel below.
        read -r cx _ _ _ <<<"$(st panel_characters)"
        read -r _ ry _ _ <<<"$(st panel_run)"
        [ "$cx" -ge $((640 * z)) ] && [ "$ry" -ge $((480 * z)) ] ||
            fail "at ${W}x$H, zoom $z the panels overlap the scene: characters at x $cx, run at y $ry"
    done
    # Shrunk to 1280 x 720, the zoom comes down to the largest that fits.
    xdotool windowsize "$WINDOW" 1280 720
    expect window "1280 720"
    expect zoom 1
    for p in panel_run panel_characters panel_messages; do inside "$p" 1280 720; done
    quit_view
    stop_xvfb
done
echo "zoom: every offered zoom keeps the panels inside the window"
