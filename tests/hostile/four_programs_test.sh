#!/usr/bin/env bash
# The hostile files that hung or flooded every tool, given to all four programs: a PNG bomb and a
# huge image of zeros as the test image, FIFOs and links to /dev/zero in place of a script, a frame
# and the test image, and a 2 GB sparse script. Each program ends by itself within seconds (stage
# and stage-view at Escape, Ctrl+Q or SIGTERM), its peak resident memory stays under 200 MB and
# the log says what a missing file would have.
# Usage: four_programs_test.sh BUILD_DIR SOURCE_DIR MAKE_PNG
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/../view/view_lib.sh"

BUILD=$1
SOURCE_DIR=$2
MAKE_PNG=$3
VIEW=$BUILD/stage-view
MAX_KB=$((200 * 1024))

# make_case NAME: a copy of the program's data, made hostile as NAME says; sets RUN and
# FAILED_LINE (the log's sixth line, the script outcome, the program should write).
make_case() {
    RUN="$WORK/$1"
    rm -rf "$RUN"
    cp -r "$SOURCE_DIR/assets" "$RUN"
    FAILED_LINE="All scripts loaded successfully."
    case $1 in
    bomb) "$MAKE_PNG" bomb "$RUN/PNG9/hk01_01.png" ;;
    zeros) "$MAKE_PNG" zeros "$RUN/PNG9/hk01_01.png" ;;
    fifos)
        for f in PNG9/hk01_01.png Scripts/scr_idle.txt Data/hk01_01.tga; do
            rm "$RUN/$f" && mkfifo "$RUN/$f"
        done
        FAILED_LINE="Failed to load 1 script." ;;
    devices)
        for f in PNG9/hk01_01.png Scripts/scr_walk.txt Data/hk01_01.tga; do
            rm "$RUN/$f" && ln -s /dev/zero "$RUN/$f"
        done
        truncate -s 2G "$RUN/Scripts/scr_turn.txt"
        FAILED_LINE="Failed to load 1 script." ;;
    esac
}

check_log() {
    [ "$(sed -n 6p "$RUN/debug.log")" = "$FAILED_LINE" ] ||
        fail "$1: line 6 of debug.log: $(sed -n 6p "$RUN/debug.log")"
    [ "$(tail -n 1 "$RUN/debug.log")" = "End of log." ] || fail "$1: the log does not end: $(tail -n 2 "$RUN/debug.log")"
}

# timed NAME COMMAND...: runs COMMAND with a 30 s limit; its peak memory must stay under the bound.
timed() {
    local name=$1 status=0
    shift
    timeout -s KILL 30 /usr/bin/time -f '%M' -o "$WORK/peak" "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" != 137 ] || fail "$name: still running after 30 s"
    [ "$(tail -n 1 "$WORK/peak")" -lt "$MAX_KB" ] || fail "$name: peak memory $(tail -n 1 "$WORK/peak") kB"
    STATUS_OF=$status
}

peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

start_xvfb

cases=(bomb zeros fifos devices)
for c in "${cases[@]}"; do
    make_case "$c"
    timed "stage-record on $c" "$BUILD/stage-record" --dir "$RUN" --ticks 60
    [ "$STATUS_OF" = 0 ] || fail "stage-record on $c: exit status $STATUS_OF: $(cat "$WORK/err")"
    check_log "stage-record on $c"

    timed "stage-check on $c" "$BUILD/stage-check" "$RUN"
    [ "$STATUS_OF" -le 1 ] || fail "stage-check on $c: exit status $STATUS_OF: $(cat "$WORK/err")"
    grep -q "hk01_01" "$WORK/out" || [ "$c" = devices ] || fail "stage-check on $c says nothing of it: $(cat "$WORK/out")"

    # The program in its window: Escape ends it (SIGTERM for the last case), within seconds.
    make_case "$c"
    start_program "$WORK/stage.out" "$RUN" "$BUILD/stage"
    STAGE_PID=$PROGRAM_PID
    wait_for_stage_ready "$STAGE_PID" "$RUN"
    [ "$(peak_kb "$STAGE_PID")" -lt "$MAX_KB" ] || fail "stage on $c: peak memory $(peak_kb "$STAGE_PID") kB"
    if [ "$c" = devices ]; then kill -TERM "$STAGE_PID"; else xdotool key Escape; fi
    wait_for_exit "$STAGE_PID" 10
    [ "$EXIT_STATUS" = 0 ] || fail "stage on $c: exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
    check_log "stage on $c"

    # The viewer: it plays, then Ctrl+Q (SIGTERM for the last case) ends it.
    make_case "$c"
    start_view "$RUN"
    xdotool key space
    expect_tick_at_least 30
    [ "$(peak_kb "$VIEW_PID")" -lt "$MAX_KB" ] || fail "stage-view on $c: peak memory $(peak_kb "$VIEW_PID") kB"
    if [ "$c" = devices ]; then
        kill -TERM "$VIEW_PID"
        wait_for_exit "$VIEW_PID" 10
    else
        quit_view
    fi
done

# The viewer's hot reload: a script and a frame replaced by a FIFO and a link to /dev/zero while
# it runs are taken as unreadable, and it goes on answering.
make_case plain
start_view "$RUN"
LOADS=$(st loads)
rm "$RUN/Scripts/scr_idle.txt" && mkfifo "$RUN/Scripts/scr_idle.txt"
rm "$RUN/Data/hk01_02.tga" && ln -s /dev/zero "$RUN/Data/hk01_02.tga"
wait_until 20 at_least loads $((LOADS + 1)) || wait_until 5 alive
xdotool key space
expect_tick_at_least 30
quit_view
echo "PASS"
