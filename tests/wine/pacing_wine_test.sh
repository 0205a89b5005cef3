#!/usr/bin/env bash
# stage.exe's pacing under Wine, with clock() as its time base: over 10 s of a run in a real
# window it runs 60 ticks per second (within 0.5). Every character's idle script logs one line
# per tick, so debug.log counts the ticks.
# Usage: pacing_wine_test.sh SESSION_DIR PREFIX ZIP
SESSION_DIR=$1
PREFIX=$2
ZIP=$3
source "$(dirname "$0")/wine_lib.sh"

RUN=$WORK/run
mkdir -p "$RUN"
(cd "$RUN" && cmake -E tar xf "$ZIP") || fail "cannot unpack $ZIP"
RUN=$RUN/stage
# An invalid step (logged), a wait of one tick, and back to the first step.
printf '0,0 logs one line a tick\r\n101,1\r\n115,-1\r\n' >"$RUN/Scripts/scr_idle.txt"
start_stage "$RUN"
LOG=$RUN/debug.log
errors() { grep -c "^Error: Invalid script action format." "$LOG" || true; }

# A few ticks first, so that start-up is behind; then the count over 10 s of the clock.
wait_until 20 log_lines_at_least "$LOG" 60 || fail "no ticks"
t0=$(now_ms); e0=$(errors)
target=$((t0 + 10000))
while [ "$(now_ms)" -lt "$target" ]; do sleep 0.2; done
t1=$(now_ms); e1=$(errors)
xdotool key Escape
wait_for_exit "$STAGE_PID" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"

# Three characters, one line each per tick; ticks per second in hundredths.
ticks=$(( (e1 - e0) / 3 ))
rate=$(( ticks * 100000 / (t1 - t0) ))
echo "$ticks ticks in $((t1 - t0)) ms: $((rate / 100)).$(printf '%02d' $((rate % 100))) ticks per second"
[ "$rate" -ge 5950 ] && [ "$rate" -le 6050 ] || fail "not 60 ticks per second"
echo "PASS"
