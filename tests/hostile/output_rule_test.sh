#!/usr/bin/env bash
# The tools' one output rule, over every output option of stage-record and stage-frames: a
# character device is written through and stays a device (one that fails writes fails the run), a
# FIFO with a reader is written through and stays a FIFO, a FIFO that nothing reads and a folder
# are refused in one line with exit status 2, and a link planted at the temporary file's name is
# neither written through nor followed. Then stopping: SIGTERM ends stage-record as Escape would
# (debug.log whole, "End of log."), removes its temporary files and leaves the earlier outputs
# whole, also while it is blocked writing into a FIFO that is not read; stage-frames stopped while
# blocked so leaves nothing behind.
# Usage: output_rule_test.sh BUILD_DIR SOURCE_DIR
set -u
BUILD=$1
SOURCE_DIR=$2
RECORD=$BUILD/stage-record
FRAMES=$BUILD/stage-frames
WORK=$(mktemp -d /tmp/stage-output-rule.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$WORK"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
OLD="what the user had"

# Devices of our own, so that a fault replaces none of the machine's: as root, mknod makes a null
# and a full device in WORK; otherwise links to /dev/null and /dev/full (which a user cannot
# rename over anyway).
make_device() {  # make_device PATH null|full
    local minor=3
    [ "$2" = full ] && minor=7
    if [ "$(id -u)" = 0 ]; then mknod "$1" c 1 "$minor"; else ln -s "/dev/$2" "$1"; fi
}

# The outputs: NAME, the output's path (relative to the case folder C), the command that writes it
# (with OUT for that path), and what the output starts with when written whole.
outputs=(
    "record-trace|out.csv|$RECORD --dir run --ticks 30 --trace OUT|tick,obj"
    "record-steps|steps.csv|$RECORD --dir run --ticks 30 --steps OUT|tick,obj,slot,step,valid"
    "record-report|out.jsonl|$RECORD --dir run --ticks 30 --report OUT|{"
    "record-gif|out.gif|$RECORD --dir run --ticks 30 --gif OUT|GIF89a"
    "record-png|frames/tick_00001.png|$RECORD --dir run --ticks 1 --png frames|PNG_SIGNATURE"
    "frames-import|run/Data/hk01_02.tga|$FRAMES import --into run --slot 2 $SOURCE_DIR/assets/PNG9/hk01_01.png|TGA"
    "frames-export-sheet|sheet.png|$FRAMES export --from run --sheet OUT|PNG_SIGNATURE"
    "frames-export-json|sheet.json|$FRAMES export --from run --sheet other.png --json OUT|{"
    "frames-contact|contact.png|$FRAMES contact --from run OUT|PNG_SIGNATURE"
)

# starts_right FILE EXPECTED: FILE begins as a whole output of its kind does.
starts_right() {
    case $2 in
    PNG_SIGNATURE) [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = "211PNG" ] ;;
    TGA) [ "$(stat -c %s "$1")" -eq $((18 + 128 * 128 * 4)) ] ;;
    *) [ "$(head -c ${#2} "$1")" = "$2" ] ;;
    esac
}

# new_case: C, a folder with the program's data in run/ and an earlier file beside it.
new_case() {
    C=$WORK/case
    rm -rf "$C"
    mkdir -p "$C/frames"
    cp -r "$SOURCE_DIR/assets" "$C/run"
    echo "$OLD" >"$C/outside.txt"
}

temps_left() { find "$C" -name '.*.tmp' ! -name '.planted*' | grep -c . ; }

for row in "${outputs[@]}"; do
    IFS='|' read -r name rel command head <<<"$row"
    command=${command//OUT/$rel}
    for kind in device full fifo-read fifo-none link-at-temp folder; do
        new_case
        cd "$C" || exit 1
        out=$C/$rel
        mkdir -p "$(dirname "$out")"
        rm -rf "$out"
        reader=""
        case $kind in
        device) make_device "$out" null ;;
        full) make_device "$out" full ;;
        fifo-read | fifo-none) mkfifo "$out" ;;
        folder) mkdir "$out" ;;
        esac
        if [ "$kind" = fifo-read ]; then
            cat "$out" >"$C/got" &
            reader=$!
            # The reader counts once it waits in its open for a writer; until then a tool
            # would rightly find nothing reading.
            until [ "$(cat "/proc/$reader/wchan" 2>/dev/null)" = wait_for_partner ]; do
                kill -0 "$reader" 2>/dev/null || break
                sleep 0.01
            done
        fi
        status=0
        if [ "$kind" = link-at-temp ]; then
            # The temporary file's first name, ".NAME.PID.tmp" in the output's folder, taken by a
            # link to a file outside before the tool starts (exec keeps the shell's PID).
            bash -c 'ln -s "$1" "$2/.$3.$$.tmp"; shift 3; exec "$@"' _ "$C/outside.txt" "$(dirname "$out")" \
                "$(basename "$out")" $command >"$C/stdout" 2>"$C/stderr" || status=$?
        else
            timeout -s KILL 60 $command >"$C/stdout" 2>"$C/stderr" || status=$?
        fi
        # A tool that never opened the FIFO leaves its reader waiting for a writer.
        [ -n "$reader" ] && { [ "$status" = 0 ] || kill "$reader" 2>/dev/null; wait "$reader"; }
        what="$name, $kind"
        case $kind in
        device)
            [ "$status" = 0 ] || fail "$what: exit status $status: $(cat "$C/stderr")"
            [ -c "$out" ] || fail "$what: no longer a device" ;;
        full)
            [ "$status" = 1 ] || fail "$what: exit status $status (1 expected): $(cat "$C/stderr")"
            [ -c "$out" ] || fail "$what: no longer a device" ;;
        fifo-read)
            [ "$status" = 0 ] || fail "$what: exit status $status: $(cat "$C/stderr")"
            [ -p "$out" ] || fail "$what: no longer a FIFO"
            starts_right "$C/got" "$head" || fail "$what: the reader got $(head -c 20 "$C/got" | od -An -c | head -1)" ;;
        fifo-none | folder)
            [ "$status" = 2 ] || fail "$what: exit status $status (2 expected): $(cat "$C/stderr")"
            reason="it is a folder"
            [ "$kind" = fifo-none ] && reason="it is a FIFO that nothing reads"
            grep -q "$rel.*($reason)" "$C/stderr" || fail "$what: stderr: $(cat "$C/stderr")"
            [ "$(grep -vc '^stage-frames: nothing written$' "$C/stderr")" = 1 ] || fail "$what: more than one line: $(cat "$C/stderr")"
            if [ "$kind" = folder ]; then [ -d "$out" ] || fail "$what: the folder is gone"; fi
            if [ "$kind" = fifo-none ]; then [ -p "$out" ] || fail "$what: the FIFO is gone"; fi ;;
        link-at-temp)
            [ "$status" = 0 ] || fail "$what: exit status $status: $(cat "$C/stderr")"
            [ "$(cat "$C/outside.txt")" = "$OLD" ] || fail "$what: the file outside was written"
            [ -f "$out" ] && [ ! -L "$out" ] || fail "$what: the output is not a file of its own"
            starts_right "$out" "$head" || fail "$what: the output is not whole" ;;
        esac
        left=$(find "$C" -name '.*.tmp' ! -type l | grep -c .)
        [ "$left" = 0 ] || fail "$what: $left temporary files left: $(find "$C" -name '.*.tmp')"
        cd "$WORK" || exit 1
    done
done

# wait_for PATTERN: until a file matching PATTERN exists in C (20 s at most).
wait_for() {
    local i
    for i in $(seq 400); do
        compgen -G "$C/$1" >/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# stage-record stopped: by SIGTERM and by SIGINT, running freely, and blocked on a FIFO whose
# reader reads nothing.
for stop in TERM INT; do
    for blocked in no yes; do
        new_case
        cd "$C" || exit 1
        for f in out.csv out.jsonl out.gif steps.csv; do echo "$OLD" >"$f"; done
        trace=out.csv
        if [ "$blocked" = yes ]; then
            mkfifo stalled.csv
            sleep 600 <stalled.csv &
            sleeper=$!
            trace=stalled.csv
        fi
        # A background job of a script starts with SIGINT ignored, which the tool keeps: it is
        # given back its default first, as a terminal's foreground job has it.
        env --default-signal=INT "$RECORD" --dir run --ticks 100000000 --trace "$trace" --steps steps.csv \
            --report out.jsonl --gif out.gif >"$C/stdout" 2>"$C/stderr" &
        pid=$!
        what="stage-record, SIG$stop, blocked $blocked"
        wait_for ".out.gif.*.tmp" || fail "$what: never started"
        # A run well under way: the log written past its header.
        for i in $(seq 400); do [ -f run/debug.log ] && [ "$(wc -l <run/debug.log)" -ge 6 ] && break; sleep 0.05; done
        kill -"$stop" "$pid"
        status=0
        for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -0 "$pid" 2>/dev/null && { fail "$what: still running 5 s after the signal"; kill -KILL "$pid"; }
        wait "$pid" || status=$?
        [ "$blocked" = yes ] && kill "$sleeper" 2>/dev/null
        signum=15
        [ "$stop" = INT ] && signum=2
        [ "$status" = $((128 + signum)) ] || fail "$what: exit status $status: $(cat "$C/stderr")"
        grep -q "stopped by SIG$stop" "$C/stderr" || fail "$what: stderr: $(cat "$C/stderr")"
        [ "$(tail -n 1 run/debug.log)" = "End of log." ] || fail "$what: the log ends: $(tail -n 2 run/debug.log)"
        for f in out.jsonl out.gif steps.csv; do [ "$(cat "$f")" = "$OLD" ] || fail "$what: $f was replaced"; done
        [ "$blocked" = no ] && { [ "$(cat out.csv)" = "$OLD" ] || fail "$what: out.csv was replaced"; }
        left=$(find "$C" -name '.*.tmp' | grep -c .)
        [ "$left" = 0 ] || fail "$what: temporary files left: $(find "$C" -name '.*.tmp')"
        cd "$WORK" || exit 1
    done
done

# stage-frames stopped while blocked writing its JSON into a FIFO whose reader reads nothing: the
# sheet's temporary file is removed, and no sheet is put in place.
new_case
cd "$C" || exit 1
mkfifo stalled.json
sleep 600 <stalled.json &
sleeper=$!
# The JSON needs more than a pipe holds to block: 27 frames' entries are about 3 kB, so the pipe
# is made to hold less by filling it first with what the sleeper never reads.
exec 7>stalled.json
head -c 65536 /dev/zero | timeout 2 dd of=stalled.json bs=4096 2>/dev/null
"$FRAMES" export --from run --sheet sheet.png --json stalled.json >"$C/stdout" 2>"$C/stderr" &
pid=$!
wait_for ".sheet.png.*.tmp" || fail "stage-frames, SIGTERM: never wrote its sheet"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
exec 7>&-
kill "$sleeper" 2>/dev/null
[ "$status" = 143 ] || fail "stage-frames, SIGTERM: exit status $status"
[ ! -e sheet.png ] || fail "stage-frames, SIGTERM: the sheet was put in place"
[ "$(find "$C" -name '.*.tmp' | grep -c .)" = 0 ] || fail "stage-frames, SIGTERM: temporary files left"
cd "$WORK" || exit 1

[ "$failures" = 0 ] && echo "output rule: all cases pass"
exit $((failures > 0))
