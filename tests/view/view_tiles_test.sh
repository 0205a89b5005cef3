#!/usr/bin/env bash
# stage-view draws again only the tiles that changed when its back buffer is kept: the window
# after ticks stepped, zooms and tabs changed that way is the very picture drawn whole (after a
# resize there and back) at the same tick, as its screenshots read back.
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
# The same tick drawn whole: a resize there and back.
xdotool windowsize "$WINDOW" 1600 1000
expect window "1600 1000"
xdotool windowsize "$WINDOW" 2560 1440
expect window "2560 1440"
expect tick 7
shoot whole
DIFF=$(compare -metric AE "$WORK/tiled.png" "$WORK/whole.png" null: 2>&1 || true)
[ "${DIFF%% *}" = 0 ] || { fail "the picture drawn in tiles differs from the one drawn whole in $DIFF pixels"; }
quit_view
echo "tiles: the picture drawn in changed tiles is the one drawn whole"
