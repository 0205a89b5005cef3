#!/usr/bin/env bash
# stage or stage-view when SIGTERM, its window manager's death and its X server's death come
# together, in each of their six orders, back to back: every try ends within 2 s of the last of
# them, never by a signal of its own (a crash), with exit status 0 (SIGTERM's close came first) or
# 1 (the display was lost first), and
# for stage a debug.log that is whole (its header, ending "End of log."), for stage-view its
# working folder removed. Each try has a private
# Xvfb and openbox; JOBS tries run at once.
# Usage: display_death_test.sh stage|stage-view PROGRAM SOURCE_DIR TRIES [JOBS]
# (TRIES of each order; the soak runs it with 500 / 6 tries an order, outside CI.)
set -u
KIND=$1
PROGRAM=$2
SOURCE_DIR=$3
TRIES=$4
JOBS=${5:-4}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/stage-death.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
ORDERS=(TWX TXW WTX WXT XTW XWT)   # T: SIGTERM to the program, W: the window manager killed, X: Xvfb killed

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# until_ms DEADLINE COMMAND...: COMMAND every 10 ms until it succeeds, 1 past DEADLINE (ms).
until_ms() {
    local deadline=$1
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.01
    done
}
answers() { xdpyinfo -display ":$1" >/dev/null 2>&1; }
has_wm() { xprop -display ":$1" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
focused() { [ "$(DISPLAY=:$1 xdotool getwindowfocus 2>/dev/null)" = "$2" ] && [ "$2" != "" ]; }
log_ready() { [ -f "$1/debug.log" ] && [ "$(wc -l <"$1/debug.log")" -ge 6 ]; }
status_ready() { grep -q '^keyboard=1$' "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# forget_display N PID: the lock file and socket a killed Xvfb of ours left behind.
forget_display() {
    [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$2" ] && rm -f "/tmp/.X$1-lock" "/tmp/.X11-unix/X$1"
    return 0
}

# try ORDER N: one try on display N; prints one line, "ok ..." or "FAIL ...".
try() {
    try_on "$@"
    forget_display "$2" "$XVFB_OF_TRY"
}
try_on() {
    local order=$1 n=$2 dir="$WORK/$1.$2" xvfb wm pid window="" status ready_by
    mkdir -p "$dir"
    cp -r "$SOURCE_DIR/assets" "$dir/run"
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    XVFB_OF_TRY=$xvfb
    if ! until_ms $(( $(now_ms) + 20000 )) answers "$n"; then echo "SKIP $order: Xvfb :$n did not start"; kill -KILL $xvfb; return; fi
    # The server that answers must be ours: another test's can take the same number meanwhile.
    if [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" != "$xvfb" ]; then
        echo "SKIP $order: display :$n is another server's"
        kill -KILL $xvfb 2>/dev/null
        return
    fi
    DISPLAY=":$n" openbox --sm-disable >"$dir/wm.log" 2>&1 &
    wm=$!
    until_ms $(( $(now_ms) + 20000 )) has_wm "$n" || { echo "FAIL $order: openbox did not start"; kill -KILL $wm $xvfb; return; }
    # STAGE_DEATH_GDB=PREFIX (by hand): the program runs under gdb, and a crash's backtrace goes
    # to PREFIX.N.
    local gdb=()
    [ -n "${STAGE_DEATH_GDB:-}" ] && gdb=(gdb -q -batch -ex 'handle SIGTERM nostop noprint pass' -ex run
                                           -ex 'thread apply all bt' --args)
    if [ "$KIND" = stage ]; then
        (cd "$dir/run" && DISPLAY=":$n" SDL_VIDEODRIVER=x11 exec "${gdb[@]}" "$PROGRAM" >"$dir/out" 2>"$dir/err") &
    else
        (cd "$dir" && DISPLAY=":$n" SDL_VIDEODRIVER=x11 exec "${gdb[@]}" "$PROGRAM" --status "$dir/status" "$dir/run" >"$dir/out" 2>"$dir/err") &
    fi
    pid=$!
    local shell=$pid
    if [ -n "${STAGE_DEATH_GDB:-}" ]; then
        until_ms $(( $(now_ms) + 20000 )) eval 'pid=$(pgrep -P $shell | head -1); [ -n "$pid" ]'
    fi
    ready_by=$(( $(now_ms) + 30000 ))
    until_ms "$ready_by" eval 'window=$(DISPLAY=:$n xdotool search --onlyvisible --pid $pid 2>/dev/null | head -1); [ -n "$window" ] || gone $pid'
    until_ms "$ready_by" eval 'focused $n "$window" || gone $pid'
    if [ "$KIND" = stage ]; then until_ms "$ready_by" eval 'log_ready "$dir/run" || gone $pid'; else until_ms "$ready_by" eval 'status_ready "$dir/status" || gone $pid'; fi
    if gone "$pid"; then
        # The display lost before any event of the try (its server gone under it) is no try.
        if grep -q "display was lost" "$dir/err" || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "SKIP $order: the display went away before the try began"
        else
            echo "FAIL $order: the program ended before it was ready: $(cat "$dir/err")"
        fi
        kill -KILL $wm $xvfb 2>/dev/null
        return
    fi
    local i event
    for (( i = 0; i < 3; i++ )); do
        event=${order:i:1}
        case $event in
        T) kill -TERM "$pid" ;;
        W) kill -KILL "$wm" ;;
        X) kill -KILL "$xvfb" ;;
        esac
    done
    local last
    last=$(now_ms)
    until_ms $(( last + 2000 )) gone "$pid"
    local took=$(( $(now_ms) - last ))
    if ! gone "$pid"; then
        echo "FAIL $order: still running 2 s after the last event ($(ps -o stat=,pcpu= -p "$pid"))"
        # STAGE_DEATH_HANG_BT=PREFIX (by hand): the backtrace of a program still running goes to PREFIX.PID.
        if [ -n "${STAGE_DEATH_HANG_BT:-}" ]; then gdb -p "$pid" -batch -ex 'thread apply all bt' >"$STAGE_DEATH_HANG_BT.$pid" 2>&1; fi
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
        wait $wm $xvfb 2>/dev/null
        return
    fi
    status=0
    if [ -n "${STAGE_DEATH_GDB:-}" ]; then
        wait "$shell"
        if grep -q "received signal SIGSEGV\|received signal SIGABRT" "$dir/out"; then cp "$dir/out" "$STAGE_DEATH_GDB.$order.$n.$pid"; status=139; fi
    else
        wait "$pid" || status=$?
    fi
    wait $wm $xvfb 2>/dev/null
    local problem=""
    if [ "$status" != 0 ] && [ "$status" != 1 ]; then problem="exit status $status"; fi
    if [ "$KIND" = stage-view ]; then
        local f
        for f in "${TMPDIR:-/tmp}"/stage-view.*; do
            [ "$(readlink "$f/Scripts" 2>/dev/null)" = "$dir/run/Scripts" ] && problem="$problem; its working folder is left behind"
        done
    fi
    if [ "$KIND" = stage ]; then
        [ "$(sed -n 1p "$dir/run/debug.log")" = "Debugging Log:" ] || problem="$problem; the log has no header"
        [ "$(tail -n 1 "$dir/run/debug.log")" = "End of log." ] || problem="$problem; the log ends: $(tail -n 1 "$dir/run/debug.log")"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL $order: $problem; stderr: $(head -c 300 "$dir/err")"
        # STAGE_DEATH_KEEP=FOLDER (by hand): a failed try's folder (and its core file) kept there.
        [ -n "${STAGE_DEATH_KEEP:-}" ] && mv "$dir" "$STAGE_DEATH_KEEP/"
    else
        echo "ok $order status $status in ${took} ms"
    fi
    rm -rf "$dir"
}

# The tries, JOBS at once, each on its own display number.
base=$(( 200 + RANDOM % 500 ))
k=0
for order in "${ORDERS[@]}"; do
    for (( t = 0; t < TRIES; t++ )); do
        n=$(( base + k % (JOBS * 4) ))
        while [ -e "/tmp/.X$n-lock" ]; do n=$(( n + JOBS * 4 )); done
        try "$order" "$n" >>"$WORK/results" 2>/dev/null &
        k=$((k + 1))
        while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
    done
done
wait
fails=$(grep -c '^FAIL' "$WORK/results")
oks=$(grep -c '^ok' "$WORK/results")
echo "$KIND: $oks of $(( ${#ORDERS[@]} * TRIES )) tries ended well ($(grep -c '^SKIP' "$WORK/results") skipped); status 0: $(grep -c 'status 0 ' "$WORK/results"), status 1: $(grep -c 'status 1 ' "$WORK/results"); slowest $(grep -o 'in [0-9]* ms' "$WORK/results" | awk '{print $2}' | sort -n | tail -1) ms"
grep -v '^ok' "$WORK/results"
[ "$fails" = 0 ]
