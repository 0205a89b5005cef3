#!/usr/bin/env bash
# A long run in a real window: for STAGE_SOAK_SECONDS (default 60) xdotool sends storms of
# presses and releases of the six movement keys and others, with and without Alt, and moves the
# focus away and back; the program must keep running and end on Escape with exit status 0 and
# "End of log." as the log's last line.
# Usage: stage_soak_test.sh STAGE SOURCE_DIR
source "$(dirname "$0")/xvfb_lib.sh"

STAGE=$1
SOURCE_DIR=$2
SECONDS_TO_RUN=${STAGE_SOAK_SECONDS:-60}
# The movement keys of the three characters, and others the program only records. Not Escape
# and not F4 (Alt+F4 closes the window): those end the run.
KEYS=(a d Left Right j l w s Up Down i k space Return 1 0 F1 F10 Menu Tab x)

RUN=$WORK/run
mkdir -p "$RUN"
if [ -d "$SOURCE_DIR/assets" ]; then cp -r "$SOURCE_DIR/assets/." "$RUN/"; fi

random_key() { echo "${KEYS[RANDOM % ${#KEYS[@]}]}"; }

# One storm: 24 key events in a single xdotool call, overlapping presses, some under Alt. Every
# key pressed in a storm is released in it.
storm_arguments() {
    local i k1 k2 args=()
    for i in 1 2 3 4 5 6; do
        k1=$(random_key)
        k2=$(random_key)
        while [ "$k2" = "$k1" ]; do k2=$(random_key); done
        case $((RANDOM % 4)) in
        0) args+=(keydown Alt_L keydown "$k1" keyup "$k1" keyup Alt_L) ;;
        *) args+=(keydown "$k1" keydown "$k2" keyup "$k1" keyup "$k2") ;;
        esac
    done
    echo "${args[@]}"
}

start_xvfb
start_program "$WORK/stage.out" "$RUN" "$STAGE"
STAGE_PID=$PROGRAM_PID
wait_for_window "$STAGE_PID"
wait_until 10 has_focus "$WINDOW" || fail "the window does not get the keyboard focus"
ROOT=$(xwininfo -root | awk '/Window id:/ {print $4}')

storms=0
end=$(( $(now_ms) + SECONDS_TO_RUN * 1000 ))
while [ "$(now_ms)" -lt "$end" ]; do
    # shellcheck disable=SC2046 # the storm is a list of xdotool words
    xdotool $(storm_arguments)
    storms=$((storms + 1))
    if [ $((storms % 50)) = 0 ]; then
        # Focus away while a key is held, and back.
        xdotool keydown d windowfocus "$ROOT" keyup d windowfocus "$WINDOW"
        wait_until 5 has_focus "$WINDOW" || fail "the focus did not come back after storm $storms"
    fi
    kill -0 "$STAGE_PID" 2>/dev/null || fail "the program ended during storm $storms"
done

xdotool key Escape
wait_for_exit "$STAGE_PID" 20
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after $storms storms: $(cat "$WORK/stage.out.err")"
[ "$(tail -n 1 "$RUN/debug.log")" = "End of log." ] ||
    fail "last line of debug.log: '$(tail -n 1 "$RUN/debug.log")'"
echo "PASS: $storms storms in $SECONDS_TO_RUN s"
