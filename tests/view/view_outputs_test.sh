#!/usr/bin/env bash
# The tools' one output rule for stage-view's outputs (--save-keys, --trace, --export-gif,
# --screenshot, --status): a folder in an output's place is refused before any window opens, in
# one line with exit status 2; a character device is written through and stays one; a FIFO with a
# reader gets the whole file and stays a FIFO; a FIFO that nothing reads gets nothing, is left as
# it is, and the session goes on; a link planted at an output's temporary name is neither written
# through nor followed. Each output is written by its key (Ctrl+S, F12), on quitting (the GIF) and
# at every change (the status).
# Usage: view_outputs_test.sh STAGE_VIEW SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/view_lib.sh"

VIEW=$1
SOURCE_DIR=$2
OLD="what the user had"
NAMES=(keys.txt trace.csv movie.gif shot.png status.txt)
HEADS=("# stage-view" "tick,obj" "GIF89a" "PNG" "tick=")

# A folder: refused at once, whichever output it is, and nothing else is touched.
options=(--save-keys --trace --export-gif --screenshot --status)
for i in "${!options[@]}"; do
    mkdir -p "$WORK/folder.$i"
    status=0
    "$VIEW" "${options[$i]}" "$WORK/folder.$i" "$SOURCE_DIR/assets" >/dev/null 2>"$WORK/folder.err" || status=$?
    [ "$status" = 2 ] || fail "${options[$i]} a folder: exit status $status"
    [ "$(wc -l <"$WORK/folder.err")" = 1 ] && grep -q "(it is a folder)" "$WORK/folder.err" ||
        fail "${options[$i]} a folder: $(cat "$WORK/folder.err")"
    [ -d "$WORK/folder.$i" ] || fail "${options[$i]}: the folder is gone"
done

start_xvfb
make_device() {  # as root a null device of our own, else a link to the machine's
    if [ "$(id -u)" = 0 ]; then mknod "$1" c 1 3; else ln -s /dev/null "$1"; fi
}
# starts_with FILE HEAD: FILE begins as a whole output of its kind does (a PNG after its 0x89).
starts_with() {
    if [ "$2" = PNG ]; then [ "$(head -c 4 "$1" | tail -c 3)" = PNG ]; else [ "$(head -c ${#2} "$1")" = "$2" ]; fi
}
ready() { grep -q '^stage-view: ready$' "$WORK/view.out" 2>/dev/null; }

# Each kind twice: for the four outputs the keys and quitting write (the viewer's own status file
# telling when keys reach it), then for --status alone (the session ended by SIGTERM, which the
# viewer takes as its close box).
for kind in device fifo-read fifo-none link-at-temp; do
  for part in keyed status; do
    echo "# $kind, $part"
    D="$WORK/$kind.$part"
    mkdir -p "$D"
    cp -r "$SOURCE_DIR/assets" "$D/run"
    echo "$OLD" >"$D/outside.txt"
    if [ "$part" = keyed ]; then tested=(0 1 2 3); STATUS="$D/own-status.txt"; else tested=(4); STATUS="$D/status.txt"; fi
    readers=()
    for i in "${tested[@]}"; do
        n=${NAMES[$i]}
        case $kind in
        device) make_device "$D/$n" ;;
        fifo-read)
            mkfifo "$D/$n"
            # Each opening of the FIFO is read whole, one after the other.
            (while [ -p "$D/$n" ]; do cat "$D/$n" >>"$D/got.$n"; done) &
            readers+=($!) ;;
        fifo-none) mkfifo "$D/$n" ;;
        esac
    done
    start_program "$WORK/view.out" "$D" "$VIEW" --paused --save-keys "$D/keys.txt" --trace "$D/trace.csv" \
        --export-gif "$D/movie.gif" --screenshot "$D/shot.png" --status "$STATUS" "$D/run"
    VIEW_PID=$PROGRAM_PID
    wait_for_window "$VIEW_PID" 30
    wait_until 30 ready || fail "$kind: the viewer never got ready: $(cat "$PROGRAM_ERR")"
    # The status file of the link case, a file, is read until the viewer has the keys, so that a
    # step sent after the links are planted is sure to rewrite it.
    [ "$kind.$part" = link-at-temp.status ] && { wait_until 20 status_is keyboard 1 || fail "$kind: no keyboard"; }
    if [ "$kind" = link-at-temp ]; then
        for i in "${tested[@]}"; do ln -s "$D/outside.txt" "$D/.${NAMES[$i]}.$VIEW_PID.tmp"; done
    fi
    if [ "$kind.$part" = link-at-temp.status ]; then
        xdotool key period
        expect tick 1
    fi
    if [ "$part" = keyed ]; then
        wait_until 20 has_focus "$WINDOW" || fail "$kind: the viewer's window does not get the keyboard focus"
        wait_until 20 status_is keyboard 1 || fail "$kind: the viewer does not report the keyboard focus"
        # A few ticks (the GIF has frames), the keys and trace saved, a screenshot, then quit.
        xdotool key period period period
        expect tick 3
        xdotool key ctrl+s
        wait_until 20 grep -q '^notice=.*session-keys\|^notice=saved\|^notice=.*keys.txt' "$STATUS" || true
        xdotool key F12
        xdotool key ctrl+q
    else
        # A status change after the planted links: a step forward, by SIGUSR-free means: none is
        # needed, quitting rewrites nothing, so the status is judged as written at the start.
        [ "$kind" = fifo-read ] && { wait_until 20 test -s "$D/got.status.txt" || fail "$kind: no status came through"; }
        kill -TERM "$VIEW_PID"
    fi
    wait_until 30 is_gone "$VIEW_PID" || fail "$kind: the viewer does not quit: $(cat "$PROGRAM_ERR"; cat "$STATUS")"
    wait_for_exit "$VIEW_PID" 1
    [ "$kind" = fifo-none ] || [ "$EXIT_STATUS" = 0 ] || fail "$kind: exit status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
    for i in "${tested[@]}"; do
        n=${NAMES[$i]}
        case $kind in
        device) [ -c "$D/$n" ] || fail "$kind: $n is no longer a device" ;;
        fifo-read | fifo-none) [ -p "$D/$n" ] || fail "$kind: $n is no longer a FIFO" ;;
        link-at-temp)
            [ -f "$D/$n" ] && [ ! -L "$D/$n" ] || fail "$kind: $n is not a file of its own"
            starts_with "$D/$n" "${HEADS[$i]}" || fail "$kind: $n is not whole" ;;
        esac
    done
    if [ "$kind" = fifo-read ]; then
        for i in "${tested[@]}"; do
            n=${NAMES[$i]}
            wait_until 10 test -s "$D/got.$n" || fail "$kind: the reader of $n got nothing"
            starts_with "$D/got.$n" "${HEADS[$i]}" || fail "$kind: the reader of $n got $(head -c 12 "$D/got.$n" | od -c | head -1)"
        done
        # The readers' loops stopped, then each cat, waiting in its open, let go by a last writer.
        for r in "${readers[@]}"; do kill "$r" 2>/dev/null || true; done
        for i in "${tested[@]}"; do timeout 5 sh -c ': >"$1"' _ "$D/${NAMES[$i]}" || true; rm "$D/${NAMES[$i]}"; done
    fi
    [ "$(cat "$D/outside.txt")" = "$OLD" ] || fail "$kind: the file outside was written"
    left=$(find "$D" -maxdepth 1 -name '.*.tmp' ! -type l | wc -l)
    [ "$left" = 0 ] || fail "$kind: temporary files left: $(find "$D" -name '.*.tmp')"
  done
done
echo PASS
