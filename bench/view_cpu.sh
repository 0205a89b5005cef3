#!/usr/bin/env bash
# stage-view's cost in a real window (Xvfb): a core's share over SECONDS paused (it should sleep
# on events) and playing (one draw per tick), with the ticks played and windows drawn meanwhile,
# and the CPU a drawn frame takes, against a trivial OpenGL loop of the same window size in the
# same run (stage-bench-gl-loop beside the viewer: clear and present, 60 times a second).
# The viewer's status file, which the bench reads the ticks and draws from, is rewritten after
# every draw: it is kept in memory (/dev/shm) when there is one, as on a disk's file system each
# rename over it costs the viewer more than a draw's panels (ext4: 0.14 ms a draw).
# Usage: view_cpu.sh STAGE_VIEW SOURCE_DIR [SECONDS]
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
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
# ticks_draws: the tick and the draws so far, from one read of the status file (two reads can
# fall either side of a draw).
ticks_draws() { awk -F= '$1 == "tick" { t = $2 } $1 == "draws" { d = $2 } END { print t + 0, d + 0 }' "$STATUS"; }
# measure WHAT: SPAN seconds of the viewer as it is; prints its share of a core, ticks and draws.
measure() {
    local c0 t0 d0 w0 c1 t1 d1 w1
    c0=$(cpu_ticks); read -r t0 d0 <<<"$(ticks_draws)"; w0=$(now_ms)
    while [ $(( $(now_ms) - w0 )) -lt $((SPAN * 1000)) ]; do sleep 0.2; done
    c1=$(cpu_ticks); read -r t1 d1 <<<"$(ticks_draws)"; w1=$(now_ms)
    awk -v what="$1" -v c=$((c1 - c0)) -v hz="$HZ" -v ms=$((w1 - w0)) -v t=$((t1 - t0)) -v d=$((d1 - d0)) \
        'BEGIN { s = ms / 1000; printf "%-8s %5.1f %% of a core, %5.1f ticks/s, %5.1f draws/s over %.1f s", what, 100 * c / hz / s, t / s, d / s, s;
                 if (d > 0) printf ", %.2f ms of CPU a draw", 1000 * c / hz / d; printf "\n" }' | tee -a "$WORK/figures"
}

# measure_peer W H: the peer, the trivial loop in a window of the viewer's size W x H, its CPU over SPAN at 60 frames a second.
measure_peer() {
    local w=$1 h=$2 pid c0 c1 w0 w1
    "$(dirname "$VIEW")/stage-bench-gl-loop" "$w" "$h" >"$WORK/loop.out" 2>&1 &
    pid=$!
    STARTED_PIDS+=("$pid")
    wait_until 20 grep -q ready "$WORK/loop.out" || fail "the GL loop did not start: $(cat "$WORK/loop.out")"
    sleep 1
    c0=$(awk '{print $14 + $15}' "/proc/$pid/stat"); w0=$(now_ms)
    while [ $(( $(now_ms) - w0 )) -lt $((SPAN * 1000)) ]; do sleep 0.2; done
    c1=$(awk '{print $14 + $15}' "/proc/$pid/stat"); w1=$(now_ms)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v c=$((c1 - c0)) -v hz="$HZ" -v ms=$((w1 - w0)) -v w="$w" -v h="$h" \
        'BEGIN { s = ms / 1000; printf "gl loop  %5.1f %% of a core at 60 frames/s in %dx%d, %.2f ms of CPU a frame\n", 100 * c / hz / s, w, h, 1000 * c / hz / (60 * s) }' | tee -a "$WORK/figures"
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
read -r WIN_W WIN_H <<<"$(st window)"
quit_view
measure_peer "$WIN_W" "$WIN_H"
awk '/^playing/ { for (i = 1; i <= NF; i++) if ($i == "ms" && $(i+1) == "of") v = $(i-1) }
     /^gl loop/ { for (i = 1; i <= NF; i++) if ($i == "ms" && $(i+1) == "of") g = $(i-1) }
     END { if (v && g) printf "playing: %.2fx the GL loop'"'"'s CPU a frame (goal <= 2x)\n", v / g }' "$WORK/figures"
