#!/usr/bin/env bash
# stage-view in a real window, section by section below: stepping, scrubbing, live keys saved
# and replayed by stage-record, reloads at the same tick, refusals, Escape, the log, --keys.
# Usage: view_test.sh STAGE_VIEW STAGE_RECORD SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
RECORD=$2
SOURCE_DIR=$3
RUN="$WORK/run"
cp -r "$SOURCE_DIR/assets" "$RUN"

start_xvfb -noreset
start_view "$RUN" --save-keys "$WORK/keys.txt" --trace "$WORK/view_trace.csv" --export-gif "$WORK/view.gif"
expect tick 0
expect paused 1

# --- Step forward and back, Home ---
xdotool key period period period
expect tick 3
xdotool key comma
expect tick 2
xdotool key space
expect paused 0
expect_tick_at_least 90
xdotool key space
expect paused 1
T=$(st tick)
xdotool key comma comma comma
expect tick $((T - 3))
xdotool key period
expect tick $((T - 2))
[ "$(st end)" = "$T" ] || fail "stepping back and forth changed the ticks played: end=$(st end), expected $T"
xdotool key Home
expect tick 0

# --- Scrub: a click on the middle of the slider shows a tick near the middle of the run ---
read -r SX SY SW SH <<<"$(st slider)"
xdotool mousemove --window "$WINDOW" $((SX + SW / 2)) $((SY + SH / 2)) click 1
wait_until 10 tick_at_least $((T / 4)) || fail "the slider click shows tick $(st tick) of $T"
MID=$(st tick)
[ "$MID" -le $((T * 3 / 4)) ] || fail "the slider's middle shows tick $MID of $T"
expect paused 1
xdotool mousemove 5 5

# --- A random live session, saved and replayed ---
RANDOM=1309
KEYS=(a d Left Right j l)
xdotool key End
expect tick "$T"
xdotool key space
expect paused 0
for i in $(seq 1 14); do
    k=${KEYS[$((RANDOM % 6))]}
    xdotool keydown "$k"
    expect_tick_at_least $(( $(st tick) + 3 + RANDOM % 40 ))
    xdotool keyup "$k"
    expect_tick_at_least $(( $(st tick) + 1 + RANDOM % 20 ))
done
xdotool key space
expect paused 1
# A tap while paused is taken by the next tick.
xdotool key d period
save_and_replay() {
    rm -f "$WORK/keys.txt" "$WORK/view_trace.csv"
    xdotool key ctrl+s
    wait_until 20 test -s "$WORK/view_trace.csv" || fail "Ctrl+S wrote no keys and trace: $(st notice)"
    wait_until 20 grep -q '^notice=saved' "$STATUS" || fail "Ctrl+S: $(st notice)"
    local end
    end=$(st end)
    "$RECORD" --dir "$RUN" --ticks "$end" --keys "$WORK/keys.txt" --trace "$WORK/record_trace.csv" ||
        fail "stage-record refused the saved keys"
    cmp -s "$WORK/view_trace.csv" "$WORK/record_trace.csv" ||
        fail "$1: the replayed trace differs from the viewer's: $(diff "$WORK/view_trace.csv" "$WORK/record_trace.csv" | head -4)"
    [ "$(wc -l <"$WORK/record_trace.csv")" = $((end * 3 + 1)) ] || fail "$1: the trace has the wrong length"
}
save_and_replay "live session"
grep -q ' down ' "$WORK/keys.txt" || fail "the saved keys hold no key presses"

# --- Ctrl+E: the ticks played so far as the recorder's GIF of the same keys ---
xdotool key ctrl+e
wait_until 60 grep -q '^notice=wrote' "$STATUS" || fail "Ctrl+E: $(st notice)"
# It showed how far it was (the title and a bar, at once and every 100 ms), and the title is
# the viewer's own again.
[ "$(st export_progress)" -ge 1 ] || fail "Ctrl+E showed no progress: $(st export_progress)"
case $(xdotool getwindowname "$WINDOW") in
"stage-view: "*"writing the GIF"*) fail "the title still says the GIF is being written" ;;
"stage-view: "*) ;;
*) fail "the title after Ctrl+E: $(xdotool getwindowname "$WINDOW")" ;;
esac
"$RECORD" --dir "$RUN" --ticks "$(st end)" --keys "$WORK/keys.txt" --gif "$WORK/record.gif" ||
    fail "stage-record could not write the GIF"
cmp -s "$WORK/view.gif" "$WORK/record.gif" || fail "the viewer's GIF differs from the recorder's"

# --- Keys played at a tick scrubbed back to replace the ticks after it ---
END=$(st end)
BACK=$((END - 50))
xdotool key comma
for i in $(seq 1 49); do xdotool key comma; done
expect tick "$BACK"
xdotool keydown a
expect end "$BACK"
xdotool key space
expect_tick_at_least $((BACK + 30))
xdotool keyup a
xdotool key space
expect paused 1
save_and_replay "keys from a tick scrubbed back to"

# --- An edit shows at the same tick; a broken script is refused and the last good run stays ---
xdotool key Home
for i in $(seq 1 40); do xdotool key period; done
expect tick 40
LOADS=$(st loads)
sed -i 's/^102,[0-9]*/102,7/' "$RUN/Scripts/scr_idle.txt"
expect loads $((LOADS + 1))
expect tick 40
expect paused 1
[ "$(reg 2 2)" = 7 ] || fail "after the edit character 2 shows frame $(reg 2 2), expected 7"
expect notice "reloaded the folder at tick 40"
FRAMES="$(st obj0)|$(st obj1)|$(st obj2)"
mv "$RUN/Scripts/scr_walk.txt" "$WORK/scr_walk.txt"
mkdir "$RUN/Scripts/scr_walk.txt"
expect_at_least refused 1
st error | grep -q 'Scripts/scr_walk.txt' || fail "the refusal does not name the script: $(st error)"
expect loads $((LOADS + 1))
expect tick 40
[ "$FRAMES" = "$(st obj0)|$(st obj1)|$(st obj2)" ] || fail "a refused reload changed the run"
rmdir "$RUN/Scripts/scr_walk.txt"
mv "$WORK/scr_walk.txt" "$RUN/Scripts/scr_walk.txt"
expect loads $((LOADS + 2))
expect error ""

# --- A script the checker finds an error in is refused too; a click shows its line ---
cp "$RUN/Scripts/scr_idle.txt" "$WORK/scr_idle.txt"
LOADS=$(st loads)
REFUSED=$(st refused)
FRAMES="$(st obj0)|$(st obj1)|$(st obj2)"
sed -i '4s/.*/999,1 not an action/' "$RUN/Scripts/scr_idle.txt"
expect_at_least refused $((REFUSED + 1))
st error | grep -qF "$RUN/Scripts/scr_idle.txt:4:1: error: " || fail "the refusal does not name the line: $(st error)"
expect loads "$LOADS"
[ "$FRAMES" = "$(st obj0)|$(st obj1)|$(st obj2)" ] || fail "a refused reload changed the run"
read -r FX FY FW FH <<<"$(st findrow)"
[ "$FW" -gt 0 ] || fail "the refused reload's finding is not shown"
xdotool mousemove --window "$WINDOW" $((FX + 10)) $((FY + FH / 2)) click 1
expect focus "Scripts/scr_idle.txt:4"
# The line tab shows the file as it is now, the clicked line among its lines.
expect focusshown "999,1 not an action"
xdotool mousemove 5 5
cp "$WORK/scr_idle.txt" "$RUN/Scripts/scr_idle.txt"
expect loads $((LOADS + 1))
expect error ""

# --- Escape ends the run; Home starts it again; F1 hides the panels ---
xdotool key period period
expect tick 42
xdotool key Escape
expect ended 1
expect end 42
xdotool key period comma
expect tick 41
xdotool key period period
expect tick 42
xdotool key Home
expect ended 0
expect tick 0
xdotool key F1
expect panels 0
xdotool key F1
expect panels 1
xdotool key 1
expect speed x1/4
xdotool key 4
expect speed x2
xdotool key 3
expect speed x1

quit_view
[ "$(run_folders_of "$RUN")" = 0 ] || fail "the viewer left its working folder behind"
# --- The log places each message by tick, character and line; a click shows the line ---
# A first load runs the folder as the program would, whatever the checker says.
RUN2="$WORK/run2"
cp -r "$SOURCE_DIR/assets" "$RUN2"
sed -i '4s/.*/999,1 not an action/' "$RUN2/Scripts/scr_idle.txt"
start_view "$RUN2"
st error | grep -qF "$RUN2/Scripts/scr_idle.txt:4:1: error: " || fail "the first load's problem is not shown: $(st error)"
xdotool key period
expect tick 1
expect messages 3
[ "$(st log1)" = "1 0 $RUN2/Scripts/scr_idle.txt:4 Error: Invalid script action format." ] ||
    fail "the first log message reads '$(st log1)'"
read -r LX LY LW LH <<<"$(st logrow)"
[ "$LW" -gt 0 ] || fail "the log shows no row"
xdotool mousemove --window "$WINDOW" $((LX + 10)) $((LY + LH / 2)) click 1
expect focus "Scripts/scr_idle.txt:4"
expect focusshown "999,1 not an action"
xdotool mousemove 5 5
quit_view

# --- A timeline given with --keys plays as stage-record plays it ---
start_view "$RUN" --keys "$SOURCE_DIR/tools/demo/demo_keys.txt" --save-keys "$WORK/keys.txt" \
    --trace "$WORK/view_trace.csv"
xdotool key 4 space
expect_tick_at_least 400
xdotool key space
expect paused 1
save_and_replay "a timeline given with --keys"
quit_view

echo "PASS"
