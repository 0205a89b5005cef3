#!/usr/bin/env bash
# stage-view draws again only the tiles that changed when its back buffer is kept: the window
# after ticks stepped, zooms and tabs changed that way, or after a stretch played with a
# character walking (at x1 and at x2, the scene copied only where it changed), or after the scene
# was drawn outside a tick (tick 0, solo), its frames loaded again with other pixels under the same
# names, or its background changed, is the very picture drawn whole (after a resize there and
# back) at the same tick, as its screenshots read back.
# Usage: view_tiles_test.sh STAGE_VIEW SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
SOURCE_DIR=$2
RUN="$WORK/run"
cp -r "$SOURCE_DIR/assets" "$RUN"
sed -i '4s/.*/999,1 not an action/' "$RUN/Scripts/scr_idle.txt"

# shoot NAME: F12 once the viewer has settled; the screenshot kept as NAME.png.
shoot() {
    wait_until 20 settled || fail "the viewer keeps drawing"
    rm -f "$WORK/shot.png"
    xdotool key F12
    wait_until 20 test -s "$WORK/shot.png" || fail "F12 wrote no screenshot: $(st notice)"
    mv "$WORK/shot.png" "$WORK/$1.png"
}

XVFB_SCREEN="2560x1440x24" start_xvfb
start_view "$RUN" --screenshot "$WORK/shot.png"
xdotool mousemove 2540 1420
xdotool windowsize "$WINDOW" 2560 1440
expect window "2560 1440"
# The screenshot's notice, in the Run panel, is there in both pictures.
shoot first
# Ticks, a zoom up and down, the log and back, each drawn over the last picture.
for _ in 1 2 3 4 5 6 7; do xdotool key period; done
expect tick 7
xdotool key equal
expect zoom 2
xdotool key minus
expect zoom 1
xdotool key o

wait_until 20 test -n "$(st onion)" || fail "no onion skin"
xdotool key o
expect onion ""
shoot tiled
# same_as_whole NAME: the picture as drawn now (NAME) is the one drawn whole at the same tick,
# after a resize there and back.
same_as_whole() {
    local tick zoom
    shoot "$1"
    tick=$(st tick)
    zoom=$(st zoom)
    # A size that still offers the zoom shown.
    xdotool windowsize "$WINDOW" 2400 1400
    expect window "2400 1400"
    xdotool windowsize "$WINDOW" 2560 1440
    expect window "2560 1440"
    expect tick "$tick"
    expect zoom "$zoom"
    shoot "$1-whole"
    DIFF=$(compare -metric AE "$WORK/$1.png" "$WORK/$1-whole.png" null: 2>&1 || true)
    [ "${DIFF%% *}" = 0 ] || fail "$1: the picture drawn in tiles differs from the one drawn whole in $DIFF pixels"
}
same_as_whole tiled
# Played: character 0 walks right for a stretch, at each zoom.
for zoom in 1 2; do
    [ "$zoom" = 2 ] && { xdotool key equal; expect zoom 2; }
    from=$(st tick)
    xdotool key space
    expect paused 0
    xdotool keydown d
    expect_tick_at_least $((from + 60))
    xdotool keyup d
    xdotool key space
    expect paused 1
    same_as_whole "played-x$zoom"
done
xdotool key minus
expect zoom 1
# Tick 0 is drawn outside a tick, then tick 1 is a tick's own picture again.
xdotool key Home
expect tick 0
xdotool key period
expect tick 1
same_as_whole home-stepped
# Solo draws one character alone; leaving it shows the tick again.
xdotool key x
wait_until 20 test -n "$(st solo)" || fail "no solo"
for _ in 1 2 3; do xdotool key period; done
xdotool key x
expect solo ""
same_as_whole solo-left
# The frames change places in pairs (01 with 02, 03 with 04, ...) and load again: the same
# sprites at the same places, drawn with other pixels. (The script's error is mended first: a
# folder with an error is not loaded again.)
LOADS=$(st loads)
cp "$SOURCE_DIR/assets/Scripts/scr_idle.txt" "$RUN/Scripts/scr_idle.txt"
expect loads $((LOADS + 1))
set -- "$RUN"/Data/*.tga
while [ $# -ge 2 ]; do
    mv "$1" "$WORK/swap.tga"
    mv "$2" "$1"
    mv "$WORK/swap.tga" "$2"
    shift 2
done
expect loads $((LOADS + 2))
# The reload's notice gives way to the screenshot's, as in the other pictures.
shoot reloaded-notice
same_as_whole reloaded
# Another background: the same sprites, cleared to another colour.
xdotool key b
expect background grey
same_as_whole grey
quit_view
echo "tiles: the picture drawn in changed tiles is the one drawn whole"
