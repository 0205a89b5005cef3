#!/usr/bin/env bash
# The one rule for outputs into folders that do not exist, as a table over every tool and its
# output options: each output is made with the folders missing on its path; a file in the way
# of such a folder refuses the output, naming it, and the run folders a tool reads or adds to
# (stage-frames --into, --from) must exist. The viewer's outputs in a real window under Xvfb.
# Usage: output_folders_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/../view/view_lib.sh"

BUILD=$1
SOURCE_DIR=$2
RUN="$WORK/run"
cp -r "$SOURCE_DIR/assets" "$RUN"
: >"$WORK/file"
rows=0

# row TOOL STATUS MADE ERR -- ARGS...: runs build/TOOL ARGS in $WORK; its exit status is STATUS,
# MADE (a path under $WORK, or -) is there afterwards, and its stderr holds ERR (or - for none).
row() {
    local tool=$1 status=$2 made=$3 err=$4
    shift 5
    local got=0
    (cd "$WORK" && "$BUILD/$tool" "$@" >"$WORK/row.out" 2>"$WORK/row.err") || got=$?
    [ "$got" = "$status" ] || fail "$tool $*: exit status $got, expected $status: $(cat "$WORK/row.err")"
    [ "$made" = - ] || [ -e "$WORK/$made" ] || fail "$tool $*: $made was not made"
    [ "$err" = - ] || grep -qF -- "$err" "$WORK/row.err" || fail "$tool $*: stderr lacks \"$err\": $(cat "$WORK/row.err")"
    rows=$((rows + 1))
}

# stage-record: --trace, --gif, --report, --steps and --png, each into folders that do not exist.
row stage-record 0 new/trace/t.csv - -- --dir run --ticks 3 --trace new/trace/t.csv
row stage-record 0 new/gif/a.gif - -- --dir run --ticks 3 --gif new/gif/a.gif
row stage-record 0 new/report/r.jsonl - -- --dir run --ticks 3 --report new/report/r.jsonl
row stage-record 0 new/steps/s.csv - -- --dir run --ticks 3 --steps new/steps/s.csv
row stage-record 0 new/png/frames/tick_00003.png - -- --dir run --ticks 3 --png new/png/frames
row stage-record 2 - "file/x/t.csv: cannot create the trace file" -- --dir run --ticks 3 --trace file/x/t.csv
row stage-record 2 - "file: is not a folder" -- --dir run --ticks 3 --png file/frames
# stage-frames: export's --sheet and --json, contact's OUT; --into and --from must exist.
row stage-frames 0 new/sheet/s.png - -- export --from run --sheet new/sheet/s.png
row stage-frames 0 new/json/s.json - -- export --from run --sheet s.png --json new/json/s.json
row stage-frames 0 new/contact/c.png - -- contact --from run new/contact/c.png
row stage-frames 1 - "file: is not a folder" -- contact --from run file/c.png
# A run folder that is not there is bad usage, one line, in every tool (tests/cli holds the table).
row stage-frames 2 - "nothere: no such folder" -- import --into nothere run/Data/hk01_01.tga
row stage-frames 2 - "nothere: no such folder" -- contact --from nothere c.png
# stage-assetgen: OUTDIR and --icon, --icon-png FILE.
row stage-assetgen 0 new/assets/Data/hk03_03.tga - -- new/assets
row stage-assetgen 0 new/icon/stage.ico - -- --icon new/icon/stage.ico
row stage-assetgen 0 new/iconpng/i.png - -- --icon-png 32 new/iconpng/i.png
ls "$WORK"/new/*/.*.tmp "$WORK"/new/*/*/.*.tmp 2>/dev/null && fail "temporary files left beside the outputs"

# stage-view: --status, --save-keys with --trace (Ctrl+S), --screenshot (F12), --export-gif
# (written on quitting), each into folders that do not exist.
start_xvfb -noreset
VIEW="$BUILD/stage-view"
VIEW_STATUS="$WORK/view/status/s.txt" start_view "$RUN" --save-keys "$WORK/view/keys/k.txt" \
    --trace "$WORK/view/trace/t.csv" --screenshot "$WORK/view/shot/s.png" --export-gif "$WORK/view/gif/v.gif"
xdotool key period period
expect tick 2
xdotool key ctrl+s
wait_until 20 test -s "$WORK/view/trace/t.csv" || fail "Ctrl+S into new folders: $(st notice)"
[ -s "$WORK/view/keys/k.txt" ] || fail "Ctrl+S wrote no keys into a new folder"
xdotool key F12
wait_until 20 test -s "$WORK/view/shot/s.png" || fail "F12 into a new folder: $(st notice)"
quit_view
[ -s "$WORK/view/gif/v.gif" ] || fail "the GIF was not written into a new folder on quitting"
rows=$((rows + 5))
echo "output folders: $rows rows pass"
