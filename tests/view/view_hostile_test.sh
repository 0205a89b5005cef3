#!/usr/bin/env bash
# stage-view on hostile folders: garbage scripts and frames from the start, garbage written while
# it runs, and the folder taken away and given back. It neither crashes nor hangs.
# Usage: view_hostile_test.sh STAGE_VIEW SOURCE_DIR X_CLOSE
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
SOURCE_DIR=$2
X_CLOSE=$3

start_xvfb -noreset
# The viewers' working folders go to a temporary folder of this test's own: a viewer of another
# test, starting meanwhile, would otherwise remove this test's killed viewer's folder, or count
# among the folders left behind.
export TMPDIR="$WORK/tmp"
mkdir "$TMPDIR"

# No such folder: refused before any window opens.
start_program "$WORK/none.out" "$WORK" "$VIEW" "$WORK/no-such-folder"
wait_for_exit "$PROGRAM_PID" 20
[ "$EXIT_STATUS" = 2 ] || fail "a missing folder gives exit status $EXIT_STATUS"

# A bad key timeline: refused with its file and line before any window opens.
printf '10 down D\n20 sideways D\n' >"$WORK/bad_keys.txt"
status=0
"$VIEW" --keys "$WORK/bad_keys.txt" "$SOURCE_DIR/assets" 2>"$WORK/bad_keys.err" || status=$?
[ "$status" = 2 ] || fail "a bad timeline gives exit status $status"
grep -q "bad_keys.txt:2: " "$WORK/bad_keys.err" || fail "a bad timeline: $(cat "$WORK/bad_keys.err")"

# No display: a clear message and exit status 1, nothing left behind.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$VIEW" "$SOURCE_DIR/assets" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err" || status=$?
[ "$status" = 1 ] || fail "without a display the exit status is $status"
grep -q '^stage-view: cannot open a window' "$WORK/nodisplay.err" || fail "without a display: $(cat "$WORK/nodisplay.err")"
[ "$(run_folders_of "$SOURCE_DIR/assets")" = 0 ] || fail "without a display the working folder stays behind"
# Nor when SDL is told to use a driver that shows nothing, or left to choose without a display.
for env_args in "SDL_VIDEODRIVER=offscreen" "SDL_VIDEODRIVER=dummy" "-u SDL_VIDEODRIVER -u DISPLAY"; do
    status=0
    # shellcheck disable=SC2086
    env $env_args "$VIEW" "$SOURCE_DIR/assets" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err" || status=$?
    [ "$status" = 1 ] || fail "with $env_args the exit status is $status"
    grep -q '^stage-view: cannot open a window' "$WORK/nodisplay.err" || fail "with $env_args: $(cat "$WORK/nodisplay.err")"
done
[ "$(run_folders_of "$SOURCE_DIR/assets")" = 0 ] || fail "without a display the working folder stays behind"

# A viewer killed outright leaves its working folder; the next viewer removes it at start.
KILLED="$WORK/killed"
cp -r "$SOURCE_DIR/assets" "$KILLED"
start_view "$KILLED"
kill -KILL "$VIEW_PID"
wait "$VIEW_PID" 2>/dev/null || true
[ "$(run_folders_of "$KILLED")" = 1 ] || fail "the killed viewer's working folder: $(run_folders_of "$KILLED")"
env SDL_VIDEODRIVER=offscreen "$VIEW" "$SOURCE_DIR/assets" >/dev/null 2>&1 || true
[ "$(run_folders_of "$KILLED")" = 0 ] || fail "the next viewer leaves the stale working folder"

# Garbage everywhere from the start: it runs the program on it.
RUN="$WORK/garbage"
cp -r "$SOURCE_DIR/assets" "$RUN"
for f in "$RUN"/Scripts/*.txt "$RUN"/Data/hk01_0*.tga "$RUN"/PNG9/*.png; do
    head -c $((200 + RANDOM % 5000)) /dev/urandom >"$f"
done
: >"$RUN/Data/hk02_01.tga"
start_view "$RUN"
xdotool key space
expect_tick_at_least 120
xdotool key d Left j
expect_tick_at_least 180
quit_view

# A script that loops through invalid steps without a wait logs thousands of messages a tick:
# the run slows down, the window still answers, the messages are counted, Ctrl+Q quits.
RUN="$WORK/runaway"
cp -r "$SOURCE_DIR/assets" "$RUN"
printf '999,1 not an action\n115,-1 back to the first step\n' >"$RUN/Scripts/scr_idle.txt"
start_view "$RUN"
xdotool key period period period
expect_tick_at_least 3
[ "$(st messages)" -gt 3000 ] || fail "the runaway script's messages: $(st messages)"
xdotool key F1
expect panels 0
quit_view

# Changes while it runs: a garbage script and a garbage frame are refused while the last good
# run goes on, a folder that goes away is refused, and the folder given back loads again.
RUN="$WORK/run"
cp -r "$SOURCE_DIR/assets" "$RUN"
start_view "$RUN"
xdotool key space
expect_tick_at_least 60
printf 'garbage\001\377,\n,,,\n\000\000\n' >"$RUN/Scripts/scr_walk.txt"
expect_at_least refused 1
st error | grep -qF "$RUN/Scripts/scr_walk.txt:" || fail "the garbage script's refusal: $(st error)"
xdotool keydown d
expect_tick_at_least $(( $(st tick) + 60 ))
xdotool keyup d
[ "$(reg 0 4)" = 2 ] || [ "$(reg 0 4)" = 0 ] || fail "character 0 runs script $(reg 0 4)"
REFUSED=$(st refused)
head -c 300 /dev/urandom >"$RUN/Data/hk02_05.tga"
expect_at_least refused $((REFUSED + 1))
cp "$SOURCE_DIR/assets/Scripts/scr_walk.txt" "$RUN/Scripts/scr_walk.txt"
cp "$SOURCE_DIR/assets/Data/hk02_05.tga" "$RUN/Data/hk02_05.tga"
expect loads 2
REFUSED=$(st refused)
rm -rf "$RUN"
expect_at_least refused $((REFUSED + 1))
alive
expect_tick_at_least $(( $(st tick) + 30 ))
cp -r "$SOURCE_DIR/assets" "$RUN"
expect loads 3
alive
# The close box quits, as Ctrl+Q does.
# x_close fails with BadWindow only when the window is gone: say whether the viewer still runs.
"$X_CLOSE" "$WINDOW" || fail "the close box found no window $WINDOW; the viewer $(kill -0 "$VIEW_PID" 2>/dev/null &&
    echo runs || echo ended): $(cat "$WORK/view.out.err")"
wait_for_exit "$VIEW_PID" 20
[ "$EXIT_STATUS" = 0 ] || fail "the close box gives exit status $EXIT_STATUS"

echo "PASS"
