#!/usr/bin/env bash
# A minute of key storms in a real window under Xvfb: the six movement keys and others, taps,
# held keys, Alt combos and focus changes; then Escape. The program must exit 0 with a clean
# debug.log ending in "End of log." and its resident memory must stay flat.
# Usage: window_soak_test.sh STAGE SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"

STAGE=$1
SOURCE_DIR=$2
SECONDS_TO_RUN=${STAGE_SOAK_SECONDS:-60}
MOVE=(a d Left Right j l)
# Keys the program only records. Not Escape and not F4 (Alt+F4 closes the window).
OTHER=(w s Up Down i k v n Menu space Return Tab 1 0 F1 F10 F12 x Shift_L Control_L)

RUN=$WORK/run
mkdir -p "$RUN"
cp -r "$SOURCE_DIR/assets/Data" "$SOURCE_DIR/assets/PNG9" "$SOURCE_DIR/assets/Scripts" "$RUN/"

# pick LIST / any_key: set KEY (no subshell, so the seeded RANDOM runs on in this shell).
pick() { local -n list=$1; KEY=${list[RANDOM % ${#list[@]}]}; }
any_key() { if [ $((RANDOM % 2)) = 0 ]; then pick MOVE; else pick OTHER; fi; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# One storm: a dozen xdotool actions in one call.
storm() {
    local i k k2 args=()
    for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
        any_key
        k=$KEY
        case $((RANDOM % 5)) in
        0) args+=(key --delay 0 "$k") ;;                                  # a tap
        1) args+=(keydown Alt_L keydown "$k" keyup "$k" keyup Alt_L) ;;   # an Alt combo
        2) pick MOVE; k2=$KEY                                             # overlapping presses
           [ "$k2" = "$k" ] || args+=(keydown "$k" keydown "$k2" keyup "$k" keyup "$k2") ;;
        3) args+=(keydown "$k" sleep 0.05 keyup "$k") ;;                  # held a few ticks
        *) pick MOVE; k=$KEY; args+=(keydown "$k" sleep 0.3 keyup "$k") ;;   # a walk
        esac
    done
    xdotool "${args[@]}"
}

start_xvfb
RANDOM=4242
start_program "$WORK/stage.out" "$RUN" "$STAGE"
STAGE_PID=$PROGRAM_PID
wait_for_stage_ready "$STAGE_PID" "$RUN"
ROOT=$(xwininfo -root | awk '/Window id:/ {print $4}')

# The resident size is taken once the first storm has run every drawing path (Mesa
# allocates on the first frames); from then on it must stay flat.
WARM_UP=1
BASE=0
HIGHEST=0
storms=0
end=$(( $(now_ms) + SECONDS_TO_RUN * 1000 ))
while [ "$(now_ms)" -lt "$end" ]; do
    storm
    storms=$((storms + 1))
    if [ $((storms % 20)) = 0 ]; then
        # Focus away while a movement key is held, and back.
        pick MOVE
        xdotool keydown "$KEY" windowfocus "$ROOT" keyup "$KEY" windowfocus "$WINDOW"
        wait_until 30 has_focus "$WINDOW" || fail "the focus did not come back after storm $storms"
    fi
    kill -0 "$STAGE_PID" 2>/dev/null || fail "the program ended during storm $storms"
    rss=$(rss_kb "$STAGE_PID")
    if [ "$storms" = "$WARM_UP" ]; then BASE=$rss; fi
    if [ "$storms" -ge "$WARM_UP" ] && [ "$rss" -gt "$HIGHEST" ]; then HIGHEST=$rss; fi
done

xdotool key Escape
wait_for_exit "$STAGE_PID" 60
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after $storms storms: $(cat "$WORK/stage.out.err")"
[ "$(tail -n 1 "$RUN/debug.log")" = "End of log." ] || fail "last line of debug.log: '$(tail -n 1 "$RUN/debug.log")'"
expected=$'Debugging Log:\n* Required scripts:\n- scr_idle.txt\n- scr_turn.txt\n- scr_walk.txt\nAll scripts loaded successfully.\nEnd of log.'
[ "$(cat "$RUN/debug.log")" = "$expected" ] || fail "debug.log is not the clean one: $(head -c 2000 "$RUN/debug.log")"
# Flat: at most 16 MB above the resident size after the warm-up storms.
[ "$storms" -gt "$WARM_UP" ] || fail "only $storms storms ran"
[ $((HIGHEST - BASE)) -le 16384 ] || fail "resident memory grew from $BASE kB to $HIGHEST kB"
echo "PASS: $storms storms in $SECONDS_TO_RUN s; VmRSS $BASE kB after $WARM_UP storms, at most $HIGHEST kB"
