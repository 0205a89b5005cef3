# Shared by the viewer's window tests: starting stage-view on a folder with a status file, and
# waits on what the status file says. Source it after tests/window/xvfb_lib.sh.

# start_view DIR [ARGS...]: starts the viewer paused on DIR; sets VIEW_PID, WINDOW and STATUS
# (the status file: VIEW_STATUS when set, else one of its own in $WORK).
start_view() {
    local dir=$1
    shift
    STATUS=${VIEW_STATUS:-"$WORK/status.$RANDOM.txt"}
    start_program "$WORK/view.out" "$WORK" "$VIEW" --paused --status "$STATUS" "$@" "$dir"
    VIEW_PID=$PROGRAM_PID
    wait_for_window "$VIEW_PID" 30
    wait_until 20 has_focus "$WINDOW" || fail "the viewer's window does not get the keyboard focus"
    wait_until 20 test -s "$STATUS" || fail "no status file"
    # The viewer itself has seen the focus arrive, so the keys sent from now on are its.
    wait_until 20 status_is keyboard 1 || fail "the viewer does not report the keyboard focus"
}

# st KEY: the status file's value of KEY.
st() { sed -n "s/^$1=//p" "$STATUS" 2>/dev/null; }
status_is() { [ "$(st "$1")" = "$2" ]; }
tick_at_least() { [ "$(st tick)" -ge "$1" ] 2>/dev/null; }
# reg OBJ N: register N of character OBJ.
reg() { st "obj$1" | awk -v n=$(($2 + 1)) '{print $n}'; }

# expect KEY VALUE [SECONDS]: waits until the status says KEY=VALUE.
expect() {
    wait_until "${3:-20}" status_is "$1" "$2" || fail "expected $1=$2, status says $1=$(st "$1")"
}
at_least() { [ "$(st "$1")" -ge "$2" ] 2>/dev/null; }
# expect_at_least KEY N: waits until the status says KEY is N or more.
expect_at_least() {
    wait_until 20 at_least "$1" "$2" || fail "expected $1 >= $2, status says $1=$(st "$1")"
}
expect_tick_at_least() {
    wait_until 30 tick_at_least "$1" || fail "expected tick >= $1, status says tick=$(st tick)"
}
# settled: the viewer drew nothing for 0.3 s (it then waits for events); for wait_until.
settled() { local d; d=$(st draws); sleep 0.3; [ "$(st draws)" = "$d" ]; }
alive() { kill -0 "$VIEW_PID" 2>/dev/null || fail "the viewer ended: $(cat "$WORK/view.out.err")"; }

# quit_view: Ctrl+Q; the viewer ends with status 0.
quit_view() {
    xdotool key ctrl+q
    wait_for_exit "$VIEW_PID" 20
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$WORK/view.out.err")"
}

# run_folders_of DIR: how many of the viewer's working folders link to DIR.
run_folders_of() {
    local n=0 f
    for f in "${TMPDIR:-/tmp}"/stage-view.*; do
        [ "$(readlink "$f/Scripts" 2>/dev/null)" = "$1/Scripts" ] && n=$((n + 1))
    done
    echo "$n"
}
