#!/usr/bin/env bash
# The program itself in a real window on a private Xvfb server: the window's place, size and
# title; the ways a run ends: Escape, the close box, SIGTERM and SIGINT with exit status 0 and the
# log closed by "End of log.", another signal without that line; and runaway scripts, whose log
# stops at 3 x 8,193 error lines.
# Usage: stage_window_test.sh STAGE SOURCE_DIR X_CLOSE
source "$(dirname "$0")/xvfb_lib.sh"

STAGE=$1
SOURCE_DIR=$2
X_CLOSE=$3
TITLE="K52807 : WASD, Arrows, IJKL (Vorlent)"

# A fresh run folder with the program's data, when the source tree has it.
make_run_dir() {
    RUN=$(mktemp -d "$WORK/run.XXXXXX")
    if [ -d "$SOURCE_DIR/assets" ]; then cp -r "$SOURCE_DIR/assets/." "$RUN/"; fi
}

start_stage() {
    make_run_dir
    start_program "$WORK/stage.out" "$RUN" "$STAGE"
    STAGE_PID=$PROGRAM_PID
    # The program gives its window the keyboard focus itself.
    wait_for_stage_ready "$STAGE_PID" "$RUN"
}

# ends_cleanly HOW: exit status 0, nothing on stderr, "End of log." as the log's last line.
ends_cleanly() {
    wait_for_exit "$STAGE_PID" 30
    [ "$EXIT_STATUS" = 0 ] || fail "$1: exit status $EXIT_STATUS: $(cat "$WORK/stage.out.err")"
    [ ! -s "$WORK/stage.out.err" ] || fail "$1: stderr: $(cat "$WORK/stage.out.err")"
    [ -f "$RUN/debug.log" ] || fail "$1: no debug.log"
    [ "$(tail -n 1 "$RUN/debug.log")" = "End of log." ] ||
        fail "$1: last line of debug.log: '$(tail -n 1 "$RUN/debug.log")'"
}

start_xvfb

start_stage
check_geometry "$WINDOW" 384 128 640 480
check_title "$WINDOW" "$TITLE"
check_fixed_size "$WINDOW" 640 480
# A few keys first, so the run has seen key messages before it ends.
xdotool key d Left j
xdotool key Escape
ends_cleanly "Escape"

start_stage
"$X_CLOSE" "$WINDOW"
ends_cleanly "close box"

# SIGTERM and SIGINT close the window as the close box does.
for signal in TERM INT; do
    start_stage
    kill -"$signal" "$STAGE_PID"
    ends_cleanly "SIG$signal"
done

# Three runaway scripts (loops of invalid steps): each character's first call logs its 8,192
# steps and the bound once, then stalls; the log grows no further and Escape still ends the run.
error_lines() { grep -c '^Error' "$RUN/debug.log" || true; }
errors_at_least() { [ "$(error_lines)" -ge "$1" ]; }
make_run_dir
for f in scr_idle scr_walk scr_turn; do printf '0,0\n4,0\n' >"$RUN/Scripts/$f.txt"; done
start_program "$WORK/stage.out" "$RUN" "$STAGE"
STAGE_PID=$PROGRAM_PID
wait_for_stage_ready "$STAGE_PID" "$RUN"
wait_until 60 errors_at_least $((3 * 8193)) || fail "runaway scripts: $(error_lines) error lines"
xdotool key Escape
ends_cleanly "Escape after runaway scripts"
[ "$(error_lines)" = $((3 * 8193)) ] || fail "runaway scripts: $(error_lines) error lines, not 3 x 8193"

# Any other signal ends the process as the system does: the log has no last line.
start_stage
kill -HUP "$STAGE_PID"
wait_for_exit "$STAGE_PID" 30
[ "$EXIT_STATUS" = $((128 + 1)) ] || fail "SIGHUP: exit status $EXIT_STATUS"
[ "$(tail -n 1 "$RUN/debug.log")" != "End of log." ] || fail "SIGHUP: the log was ended"

echo "PASS"
