#!/usr/bin/env bash
# stage-view's tools for animators in a real window: a loop range that repeats, the clicked line
# following its text across a reload, $EDITOR called with the current line, and the dope sheet's
# cell click going to its tick.
# Usage: view_extras_test.sh STAGE_VIEW SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
SOURCE_DIR=$2
RUN="$WORK/run"
cp -r "$SOURCE_DIR/assets" "$RUN"
cat >"$WORK/editor.sh" <<'EDITOR'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/edited.txt"
EDITOR
chmod +x "$WORK/editor.sh"
export EDITOR="$WORK/editor.sh"
unset VISUAL

start_xvfb -noreset
start_view "$RUN"
expect tick 0

# --- Loop range: ticks 10 to 20 again and again ---
for _ in $(seq 10); do xdotool key period; done
expect tick 10
xdotool key bracketleft
for _ in $(seq 10); do xdotool key period; done
expect tick 20
xdotool key bracketright
expect loop "10 20"
xdotool key space
expect paused 0
expect_at_least loops 3
for _ in $(seq 20); do
    t=$(st tick)
    [ "$t" -ge 10 ] && [ "$t" -le 20 ] || fail "the loop 10-20 shows tick $t"
    sleep 0.02
done
xdotool key space backslash
expect paused 1
expect loop ""

# --- The clicked line follows its text across a reload ---
# A line the checker finds an error in: the reload is refused and its finding shown; a click on
# it shows the line. Two lines put above it: the clicked line follows its text down.
REFUSED=$(st refused)
sed -i '4s/.*/999,1 not an action/' "$RUN/Scripts/scr_idle.txt"
expect_at_least refused $((REFUSED + 1))
finding_shown() { read -r _ _ FW _ <<<"$(st findrow)"; [ "${FW:-0}" -gt 0 ]; }
wait_until 20 finding_shown || fail "the refused reload's finding is not shown"
read -r FX FY FW FH <<<"$(st findrow)"
xdotool mousemove --window "$WINDOW" $((FX + 10)) $((FY + FH / 2)) click 1
# The first finding: frame 1 at line 3, set twice in one tick now that its wait is gone.
expect focus "Scripts/scr_idle.txt:3"
expect focusshown "102,1 frame 1"
xdotool mousemove 5 5
{ printf '105,0\n106,0\n'; cat "$RUN/Scripts/scr_idle.txt"; } >"$WORK/idle.txt"
cp "$WORK/idle.txt" "$RUN/Scripts/scr_idle.txt"
expect_at_least refused $((REFUSED + 2))
expect focus "Scripts/scr_idle.txt:5"
expect focusshown "102,1 frame 1"

# --- E: the current line in $EDITOR ---
xdotool key e
wait_until 20 test -s "$WORK/edited.txt" || fail "E did not call \$EDITOR: $(st notice)"
[ "$(cat "$WORK/edited.txt")" = "+5
$RUN/Scripts/scr_idle.txt" ] || fail "\$EDITOR got: $(cat "$WORK/edited.txt")"
expect notice "opened Scripts/scr_idle.txt:5 with $WORK/editor.sh"

# --- The dope sheet: a click on a cell goes to its tick ---
# The mistake taken back first: a folder with a checker error is not reloaded.
LOADS=$(st loads)
cp "$SOURCE_DIR/assets/Scripts/scr_idle.txt" "$RUN/Scripts/scr_idle.txt"
expect loads $((LOADS + 1))
xdotool key Home space
expect_tick_at_least 50
xdotool key space
expect paused 1
END=$(st end)
read -r TX TY TW TH <<<"$(st dopetab)"
[ "$TW" -gt 0 ] || fail "no Dope sheet tab"
xdotool mousemove --window "$WINDOW" $((TX + TW / 2)) $((TY + TH / 2)) click 1
dope_shown() { read -r _ _ DW _ <<<"$(st dopecell)"; [ "${DW:-0}" -gt 0 ]; }
wait_until 20 dope_shown || fail "the dope sheet is not shown"
expect dope "$END"
read -r DX DY DW DH <<<"$(st dopecell)"
for t in 7 31; do
    # Character 1's row, the middle of tick t's cell.
    xdotool mousemove --window "$WINDOW" $((DX + (t - 1) * DW + DW / 2)) $((DY + DH + 4 + DH / 2)) click 1
    expect tick "$t"
done
expect paused 1
xdotool mousemove 5 5

# --- G: the ground line (under character 0's quad, scene row 54 + 128 - 1) and its origin ---
pixel() { convert "$RUN/stage-view.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }
shot() {
    rm -f "$RUN/stage-view.png"
    xdotool key F12
    wait_until 20 test -s "$RUN/stage-view.png" || fail "F12 wrote no screenshot: $(st notice)"
}
shot
[ "$(pixel 5 181)" = "#000000" ] || fail "the scene is not black where the ground line goes: $(pixel 5 181)"
xdotool key g
expect overlays 1
shot
[ "$(pixel 5 181)" = "#4CE666" ] || fail "no ground line under character 0: $(pixel 5 181)"
read -r _ _ _ _ _ _ _ _ _ _ _ OX OY _ <<<"$(st obj0)"
[ "$(pixel $((OX + 3)) "$OY")" = "#FFD933" ] || fail "no origin cross at character 0's posX, posY: $(pixel $((OX + 3)) "$OY")"
xdotool key g
expect overlays 0

# --- B: the background, grey or a checkerboard behind the characters; the GIF keeps black ---
xdotool key b
expect background grey
shot
[ "$(pixel 2 2)" = "#808080" ] || fail "the grey background shows $(pixel 2 2)"
xdotool key ctrl+e
wait_until 60 grep -q '^notice=wrote' "$STATUS" || fail "Ctrl+E: $(st notice)"
[ "$(convert "$RUN/session.gif[0]" -crop 1x1+2+2 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')" = "#000000" ] ||
    fail "the GIF is not on the program's black"
xdotool key b
expect background checkerboard
shot
[ "$(pixel 2 2)" = "#666666" ] && [ "$(pixel 20 2)" = "#999999" ] || fail "no checkerboard: $(pixel 2 2) $(pixel 20 2)"
xdotool key b
expect background black
shot
[ "$(pixel 2 2)" = "#000000" ] || fail "black again shows $(pixel 2 2)"

quit_view
echo "extras: background, ground line and origin, loop range, clicked line across a reload, \$EDITOR, the dope sheet's cells"
