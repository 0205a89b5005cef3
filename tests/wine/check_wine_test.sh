#!/usr/bin/env bash
# stage-check's findings about what Windows reads otherwise, against stage.exe under Wine and
# the Linux program (stage-record) on the same folder: a Ctrl+Z byte after the idle script's
# last wait (Windows stops reading there, so the jump back is gone and the zero steps after it
# log errors; Linux reads on and logs none), and the turn script saved as SCR_TURN.TXT (Windows
# loads it, Linux counts it as failed).
# Usage: check_wine_test.sh SESSION_DIR PREFIX ZIP HOST_BUILD_DIR
SESSION_DIR=$1
PREFIX=$2
ZIP=$3
HOST=$4
source "$(dirname "$0")/wine_lib.sh"

[ -x "$HOST/stage-check" ] && [ -x "$HOST/stage-record" ] || fail "no stage-check or stage-record in '$HOST'"
RUN=$WORK/run
mkdir -p "$RUN"
(cd "$RUN" && cmake -E tar xf "$ZIP") || fail "cannot unpack $ZIP"
RUN=$RUN/stage
printf '105,0\n106,0\n102,1\n101,6\032\n115,1\n' >"$RUN/Scripts/scr_idle.txt"
mv "$RUN/Scripts/scr_turn.txt" "$RUN/Scripts/SCR_TURN.TXT"
cp -r "$RUN" "$WORK/linux"

# What the checker predicts.
found=$(cd "$RUN" && "$HOST/stage-check" . || true)   # exit status 1: the turn script is missing on Linux
grep -q '^Scripts/scr_idle.txt:4:6: warning: a Ctrl+Z byte (26, 0x1A): the Windows program stops reading this file here; Linux reads on' <<<"$found" ||
    fail "no ctrl-z finding: $found"
grep -q '^Scripts/scr_turn.txt: warning: found SCR_TURN.TXT: Windows would load it, Linux does not' <<<"$found" ||
    fail "no case-mismatch finding: $found"

# Linux: the turn script fails to load and the idle loop runs clean.
"$HOST/stage-record" --dir "$WORK/linux" --ticks 40 >/dev/null 2>&1 || fail "stage-record failed"
grep -qx "Failed to load 1 script." "$WORK/linux/debug.log" || fail "Linux loaded the turn script: $(cat "$WORK/linux/debug.log")"
! grep -q "^Error:" "$WORK/linux/debug.log" || fail "Linux logged errors: $(cat "$WORK/linux/debug.log")"
echo "Linux: $(sed -n 6p "$WORK/linux/debug.log"), no error logged"

# Windows: every script loads, and the idle script's steps past the Ctrl+Z are zero steps.
start_stage "$RUN"
LOG=$RUN/debug.log
logged() { grep -q "^Error: Invalid script action format." "$LOG"; }
wait_until 20 logged || { xdotool key Escape; fail "stage.exe logged no invalid step: $(cat "$LOG")"; }
xdotool key Escape
wait_for_exit "$STAGE_PID" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
plain_lines <"$LOG" | grep -qx "All scripts loaded successfully." || fail "Windows did not load SCR_TURN.TXT: $(cat "$LOG")"
plain_lines <"$LOG" | grep -qx "Error: Script step out of range." || fail "no run past the end on Windows: $(cat "$LOG")"
echo "Windows: all scripts loaded, the idle script ran past its end"
echo "PASS"
