#!/usr/bin/env bash
# The program's tick rate in a real window (Xvfb) with runaway scripts: all three scripts are
# loops of invalid steps without a wait, the costliest scripts there are. Prints the ticks of
# every second of the run and the error lines of debug.log.
# Usage: tick_rate.sh STAGE PRESENT_CLOCK_SO SOURCE_DIR [SECONDS]
source "$(dirname "$0")/../tests/window/xvfb_lib.sh"

STAGE=$1
PRELOAD=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
SOURCE_DIR=$3
SECONDS_TO_RUN=${4:-6}

RUN=$WORK/run
mkdir -p "$RUN"
cp -r "$SOURCE_DIR/assets/." "$RUN/"
# 0 is an invalid step; 4 is invalid too and goes back to step entry (0).
for f in scr_idle scr_walk scr_turn; do printf '0,0\n4,0\n' >"$RUN/Scripts/$f.txt"; done

start_xvfb
export STAGE_PRESENT_LOG=$WORK/presents.txt
LD_PRELOAD=$PRELOAD start_program "$WORK/stage.out" "$RUN" "$STAGE"
unset STAGE_PRESENT_LOG
wait_for_stage_ready "$PROGRAM_PID" "$RUN"
end=$(( $(now_ms) + SECONDS_TO_RUN * 1000 ))
while [ "$(now_ms)" -lt "$end" ]; do sleep 0.1; done
xdotool key Escape
wait_for_exit "$PROGRAM_PID" 60
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"

echo "ticks per second (second 1 holds start-up and the three bounded calls):"
awk '{ s = int($1 / 1000); n[s]++; if (s > last) last = s }
     END { for (i = 0; i < last; i++) printf "  second %d: %d ticks\n", i + 1, n[i] }' "$WORK/presents.txt"
errors=$(grep -c '^Error' "$RUN/debug.log" || true)
echo "debug.log: $(wc -l <"$RUN/debug.log") lines, $errors error lines (at most 3 x 8,193 = 24,579)"
