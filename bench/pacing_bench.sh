#!/usr/bin/env bash
# How the program keeps its 60 ticks a second in a real window: build/stage runs on a private
# Xvfb with the program's data for SECONDS (default 10) while Mesa's HUD writes the presented
# frames per second, once a second, to a file; prints them and the program's share of one core.
# Usage: bench/pacing_bench.sh [BUILD-DIR [SECONDS]]
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
SECONDS_RUN=${2:-10}
source "$ROOT/tests/window/xvfb_lib.sh"

start_xvfb -noreset
cp -r "$ROOT/assets" "$WORK/run"
mkdir "$WORK/hud"
export GALLIUM_HUD=fps GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR="$WORK/hud"
start_program "$WORK/stage.out" "$WORK/run" "$BUILD/stage"
STAGE_PID=$PROGRAM_PID
wait_for_window "$STAGE_PID"
# The HUD's first second holds start-up; the count starts with its second line.
has_lines() { [ "$(wc -l <"$WORK/hud/fps" 2>/dev/null || echo 0)" -ge "$1" ]; }
wait_until 20 has_lines 1 || fail "the HUD wrote no frame rate"
ticks_per_s=$(getconf CLK_TCK)
cpu0=$(awk '{print $14 + $15}' "/proc/$STAGE_PID/stat")
t0=$(now_ms)
wait_until $((SECONDS_RUN + 20)) has_lines $((SECONDS_RUN + 1)) || fail "the HUD stopped"
cpu1=$(awk '{print $14 + $15}' "/proc/$STAGE_PID/stat")
t1=$(now_ms)
wait_until 10 has_focus "$WINDOW" || fail "the window does not get the keyboard focus"
xdotool key Escape
wait_for_exit "$STAGE_PID" 10
tail -n +2 "$WORK/hud/fps" | head -n "$SECONDS_RUN" | awk -v cpu=$((cpu1 - cpu0)) -v hz="$ticks_per_s" \
    -v ms=$((t1 - t0)) '
    { v[NR] = $1; sum += $1; if (NR == 1 || $1 < lo) lo = $1; if (NR == 1 || $1 > hi) hi = $1 }
    END {
        printf "presents per second over %d s: mean %.2f, lowest %.2f, highest %.2f (target 60)\n", NR, sum / NR, lo, hi
        printf "CPU: %.0f%% of one core (the loop polls the clock between ticks)\n", 100 * cpu / hz / (ms / 1000)
    }'
[ "$EXIT_STATUS" -eq 0 ] || fail "stage exited with $EXIT_STATUS"
