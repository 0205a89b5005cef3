#!/usr/bin/env bash
# stage-view's cost in a real window (Xvfb): a core's share over SECONDS paused (it should sleep
# on events) and playing (one draw per tick), with the ticks played and windows drawn meanwhile.
# Usage: view_cpu.sh STAGE_VIEW SOURCE_DIR [SECONDS]
source "$(dirname "$0")/../tests/window/xvfb_lib.sh"
source "$(dirname "$0")/../tests/view/view_lib.sh"

VIEW=$1
SOURCE_DIR=$2
SPAN=${3:-10}
RUN="$WORK/run"
cp -r "$SOURCE_DIR/assets" "$RUN"
HZ=$(getconf CLK_TCK)

# cpu_ticks: the viewer's user and system time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$VIEW_PID/stat"; }
# measure WHAT: SPAN seconds of the viewer as it is; prints its share of a core, ticks and draws.
measure() {
    local c0 t0 d0 w0 c1 t1 d1 w1
    c0=$(cpu_ticks); t0=$(st tick); d0=$(st draws); w0=$(now_ms)
    while [ $(( $(now_ms) - w0 )) -lt $((SPAN * 1000)) ]; do sleep 0.2; done
    c1=$(cpu_ticks); t1=$(st tick); d1=$(st draws); w1=$(now_ms)
    awk -v what="$1" -v c=$((c1 - c0)) -v hz="$HZ" -v ms=$((w1 - w0)) -v t=$((t1 - t0)) -v d=$((d1 - d0)) \
        'BEGIN { s = ms / 1000; printf "%-8s %5.1f %% of a core, %5.1f ticks/s, %5.1f draws/s over %.1f s\n", what, 100 * c / hz / s, t / s, d / s, s }'
}

start_xvfb -noreset
start_view "$RUN"
expect tick 0
measure paused
xdotool key space
expect paused 0
measure playing
xdotool key Escape
expect ended 1
measure ended
quit_view
