#!/usr/bin/env bash
# What stage-view shows, read back from its own window screenshots and status: the scene at
# tick 0, zoom x1 to x4 as the same pixels scaled, F1's scene alone at the largest whole zoom,
# the DejaVu font with the signs the panels print, panels that show their text whole, a whole
# file's finding as stage-check prints it, and a clicked finding's line.
# Usage: view_display_test.sh STAGE_VIEW STAGE_CHECK SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
CHECK=$2
SOURCE_DIR=$3
RUN="$WORK/run"
cp -r "$SOURCE_DIR/assets" "$RUN"
# A frame that does not load gives a finding about the whole file, and one about the line using it.
printf 'junk' >"$RUN/Data/hk01_05.tga"

start_xvfb -noreset
start_view "$RUN" --screenshot "$WORK/shot.png"
expect tick 0

# shoot NAME: F12, waits for the screenshot and keeps it as NAME.png.
shoot() {
    rm -f "$WORK/shot.png"
    xdotool key F12
    wait_until 20 test -s "$WORK/shot.png" || fail "F12 wrote no screenshot: $(st notice)"
    expect notice "screenshot written to $WORK/shot.png"
    mv "$WORK/shot.png" "$WORK/$1.png"
}
# differing A.png GEOMETRY B.png GEOMETRY: how many pixels differ between the two crops.
differing() {
    convert "$WORK/$1.png" -crop "$2" +repage "$WORK/crop_a.png"
    convert "$WORK/$3.png" -crop "$4" +repage "$WORK/crop_b.png"
    compare -metric AE "$WORK/crop_a.png" "$WORK/crop_b.png" null: 2>&1 || true
}

# --- The font has the signs; the Run panel and the findings show whole ---
expect font DejaVuSans.ttf
[ "$(st runfits)" = 1 ] || fail "the Run panel's lines are cut"
[ "$(st findingsfit)" = 1 ] || fail "the checker's findings run past the panel's edge"

# --- A whole file's finding reads as stage-check prints it ---
"$CHECK" "$RUN" >"$WORK/check.txt" || true
grep -qF "$RUN/Data/hk01_05.tga: error: refused: " "$WORK/check.txt" || fail "stage-check: $(head -3 "$WORK/check.txt")"
WHOLE=$(grep -F "$RUN/Data/hk01_05.tga: error: " "$WORK/check.txt")
for n in 1 2 3; do [ "$(st finding$n)" = "$WHOLE" ] && break; done
[ "$(st finding$n)" = "$WHOLE" ] || fail "the viewer shows the whole file's finding otherwise: $(st finding1) / $(st finding2)"

# --- Paused and left alone, the viewer draws nothing; a key draws again ---
wait_until 20 settled || fail "the paused viewer keeps drawing: draws=$(st draws)"
D=$(st draws)
sleep 1   # a span of nothing happening: no draw may come in it
[ "$(st draws)" = "$D" ] || fail "the paused viewer drew $(( $(st draws) - D )) times in a second alone"

# --- At tick 0 the characters stand as start-up left them, not a black scene ---
shoot tick0
convert -size 640x480 xc:black "$WORK/black.png"
BLACK=$(differing tick0 640x480+0+0 black 640x480+0+0)
[ "${BLACK%% *}" -gt 2000 ] 2>/dev/null || fail "the scene at tick 0 is black ($BLACK pixels not black)"

# --- Zoom: the scene at x2 is the scene at x1 with each pixel doubled ---
xdotool key period period period period period
expect tick 5
shoot z1
convert "$WORK/z1.png" -crop 640x480+0+0 +repage -scale 200% "$WORK/z1x2.png"
# x2 is offered once the window leaves the panels their room beside and below the scene.
xdotool windowsize "$WINDOW" 1280 1000
expect window "1280 1000"
expect zooms 1
xdotool windowsize "$WINDOW" 1600 1200
expect window "1600 1200"
expect zooms "1 2"
xdotool key equal
expect zoom 2
expect scene "0 0 2"
shoot z2
[ "$(differing z2 1280x960+0+0 z1x2 1280x960+0+0)" = 0 ] || fail "the scene at x2 is not the scene at x1 doubled"
xdotool key equal equal equal
expect zoom 2
xdotool key minus minus minus
expect zoom 1
xdotool windowsize "$WINDOW" 1280 1000
expect window "1280 1000"

# --- F1: the scene alone at the largest whole zoom that fits, in the middle ---
xdotool key F1
expect panels 0
expect scene "0 20 2"
shoot alone
[ "$(differing alone 1280x960+0+20 z1x2 1280x960+0+0)" = 0 ] || fail "F1 does not show the scene alone at x2"
xdotool windowsize "$WINDOW" 1000 700
expect window "1000 700"
expect scene "180 110 1"
xdotool key F1
expect panels 1
expect scene "0 0 1"

# --- Frames: thumbnails from the program's textures; a selected frame shows the lines setting it ---
# The refused frame mended first: a folder with a checker error is not reloaded.
LOADS=$(st loads)
cp "$SOURCE_DIR/assets/Data/hk01_05.tga" "$RUN/Data/hk01_05.tga"
expect loads $((LOADS + 1))
xdotool windowsize "$WINDOW" 1280 1000
expect window "1280 1000"
read -r TX TY TW TH <<<"$(st framestab)"
[ "$TW" -gt 0 ] || fail "no Frames tab"
xdotool mousemove --window "$WINDOW" $((TX + TW / 2)) $((TY + TH / 2)) click 1
wait_until 20 eval '[ "$(st thumb2 | cut -d" " -f3)" -gt 0 ]' || fail "the Frames tab shows no thumbnails"
xdotool mousemove 5 5
read -r BX BY BW BH <<<"$(st thumb2)"
shoot frames
# The thumbnail of slot 2 is hk01_02.tga drawn small: not the panel's plain background.
convert -size 64x64 xc:"$(convert "$WORK/frames.png" -format '%[pixel:p{'$((BX + BW - 4))','$((BY + 2))'}]' info:)" "$WORK/plain.png"
[ "$(differing frames 64x64+$BX+$BY plain 64x64+0+0)" -gt 200 ] || fail "the thumbnail of slot 2 is blank"
xdotool mousemove --window "$WINDOW" $((BX + 10)) $((BY + BH / 2)) click 1
expect frameselected 2
SETTER=$(grep -n '^102,2\b' "$RUN/Scripts/scr_idle.txt" | head -1 | cut -d: -f1)
expect focus "Scripts/scr_idle.txt:$SETTER"
expect focusshown "$(sed -n "${SETTER}p" "$RUN/Scripts/scr_idle.txt")"
xdotool mousemove 5 5
# A frame edited on disk: the hot reload shows the new picture in its thumbnail.
LOADS=$(st loads)
convert "$RUN/Data/hk01_02.tga" -channel RGB -fill '#ff0000' -colorize 100 +channel "$RUN/Data/hk01_02.tga"
expect loads $((LOADS + 1))
shoot frames_red
[ "$(differing frames 64x64+$BX+$BY frames_red 64x64+$BX+$BY)" -gt 200 ] || fail "the thumbnail did not follow the edit"
RED=$(convert "$WORK/frames_red.png" -crop 64x64+$BX+$BY +repage -fill black +opaque '#ff0000' -format '%[fx:mean.r*w*h]' info:)
[ "${RED%.*}" -gt 200 ] || fail "the edited thumbnail is not red: $RED red pixels"

# --- Ctrl+S: DIR/session-keys.txt, asked about when a file not written by this viewer is there ---
SAVED="$RUN/session-keys.txt"
echo "my own notes" >"$SAVED"
xdotool key ctrl+s
expect asking "$SAVED"
xdotool key n
expect asking ""
expect notice "nothing saved: $SAVED kept as it is"
[ "$(cat "$SAVED")" = "my own notes" ] || fail "N did not keep the file"
xdotool key ctrl+s
expect asking "$SAVED"
xdotool key y
expect asking ""
wait_until 20 grep -q '^notice=saved' "$STATUS" || fail "Y did not save: $(st notice)"
grep -q 'stage-view session: 5 ticks played' "$SAVED" || fail "Y saved something else: $(head -2 "$SAVED")"
# A file this viewer wrote in this session is replaced without a question.
xdotool key period
expect tick 6
xdotool key ctrl+s
wait_until 20 grep -q 'stage-view session: 6 ticks played' "$SAVED" || fail "the second save: $(st notice) $(st asking)"
[ "$(st asking)" = "" ] || fail "the viewer asks about its own file"
[ -z "$(ls -A "$RUN" | grep -v -x -e Scripts -e Data -e PNG9 -e session-keys.txt)" ] ||
    fail "saving left other files: $(ls -A "$RUN")"


# --- Onion skin: the frames before the last change and after the next, as stepping shows them ---
xdotool key Home
for i in $(seq 1 40); do xdotool key period; done
expect tick 40
shoot plain40
xdotool key o
wait_until 20 eval '[ -n "$(st onion)" ]' || fail "O shows no onion skin"
expect onion "$(st onion)"
read -r WHO DEPTH BEFORE BAR AFTER <<<"$(st onion | tr -d ':')"
[ "$WHO $DEPTH $BAR" = "0 1 |" ] || fail "the onion skin reads '$(st onion)'"
shoot onion40
[ "$(differing plain40 640x480+0+0 onion40 640x480+0+0)" -gt 100 ] || fail "the onion skin is not drawn"
NOW=$(reg 0 2)
frame_is_not() { [ "$(reg 0 2)" != "$1" ]; }
# step KEY DELTA: one tick back or on, waited for.
step() { local t; t=$(st tick); xdotool key "$1"; expect tick $((t + $2)); }
until frame_is_not "$NOW"; do step comma -1; done
[ "$(reg 0 2)" = "$BEFORE" ] || fail "stepping back shows frame $(reg 0 2) before, the onion skin $BEFORE"
xdotool key End
expect tick 40
until frame_is_not "$NOW"; do step period 1; done
[ "$(reg 0 2)" = "$AFTER" ] || fail "stepping on shows frame $(reg 0 2) next, the onion skin $AFTER"
xdotool key k k
wait_until 20 eval '[ "$(st onion | cut -d: -f1)" = "0 3" ]' || fail "K: $(st onion)"
[ "$(st onion | cut -d: -f2 | wc -w)" = 7 ] || fail "K=3 shows $(st onion)"


# --- The walk's stride: the checker's own figures, and after an edit its "stride" note's ---
wait_until 20 eval '[ -n "$(st stride)" ]' || fail "no stride figures"
LOADS=$(st loads)
sed -i 's/^105,2/105,6/' "$RUN/Scripts/scr_walk.txt"
expect loads $((LOADS + 1))
"$CHECK" "$RUN" >"$WORK/check2.txt" || true
NOTE=$(grep -o 'the script moves [0-9-]* px a cycle, the frames step [0-9-]* px' "$WORK/check2.txt")
[ -n "$NOTE" ] || fail "stage-check gives no stride note: $(cat "$WORK/check2.txt")"
expect stride "$(awk '{print $4, $11}' <<<"$NOTE")"

# --- Solo: one script on one character alone; leaving it returns to the session's tick ---
xdotool key Home
for i in $(seq 1 30); do xdotool key period; done
expect tick 30
KEPT="$(st obj0)|$(st obj1)|$(st obj2)"
xdotool key x
expect solo "0 0 0"
xdotool key period period period
expect solo "0 0 3"
[ "$(st tick)" = 30 ] || fail "solo moved the session to tick $(st tick)"
[ "$(st obj1)|$(st obj2)" = "$(cut -d'|' -f2,3 <<<"$KEPT")" ] || fail "solo moved the other characters"
[ "$(st obj0)" != "$(cut -d'|' -f1 <<<"$KEPT")" ] || fail "solo did not run character 0's script"
shoot solo
convert -size 640x480 xc:black "$WORK/black.png"
[ "$(differing solo 128x128+266+182 black 128x128+266+182)" = 0 ] || fail "character 1 shows in solo"
[ "$(differing solo 128x128+116+54 black 128x128+116+54)" -gt 500 ] || fail "character 0 does not show in solo"
xdotool key x
expect solo ""
expect tick 30
[ "$(st obj0)|$(st obj1)|$(st obj2)" = "$KEPT" ] || fail "leaving solo did not return to the session's tick"
quit_view
echo "PASS"
