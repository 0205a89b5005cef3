# Shared by the window tests: a private Xvfb server, programs started on it, polling waits with
# timeouts, and clean-up of everything started, whatever way the test ends. Source it.
set -euo pipefail

WORK=$(mktemp -d "${TMPDIR:-/tmp}/stage-window.XXXXXX")
XVFB_PID=""
STARTED_PIDS=()

cleanup() {
    local pid
    for pid in "${STARTED_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${STARTED_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# wait_until SECONDS COMMAND...: runs COMMAND every 20 ms until it succeeds; 1 on timeout.
wait_until() {
    local deadline=$(( $(now_ms) + $1 * 1000 ))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

# --- The X server ---

xvfb_answers() { xdpyinfo -display ":$1" >/dev/null 2>&1; }
# xvfb_holds N PID: the lock file of display N names process PID.
xvfb_holds() { [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$2" ]; }

# start_xvfb [XVFB-ARGS...]: starts Xvfb on a display number nobody uses (no lock file, no
# socket) and exports DISPLAY. Another server can take the same number between the check and
# the start; then this one exits at once and the next number is tried.
# start_xvfb [ARGS...]: a private server (screen XVFB_SCREEN, default 1280x1024x24) as DISPLAY.
stop_xvfb() {
    [ -n "$XVFB_PID" ] || return 0
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}
start_xvfb() {
    local n tries=0 deadline
    n=$(( 100 + RANDOM % 800 ))
    while [ $tries -lt 40 ]; do
        tries=$((tries + 1))
        n=$(( n + 1 ))
        # A lock whose server is gone (one killed by a test leaves it behind) does not hold the
        # number: Xvfb takes such a lock over itself.
        if [ -e "/tmp/.X$n-lock" ] && kill -0 "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" 2>/dev/null; then
            continue
        fi
        # A server of another /tmp (a chroot, a container) can still hold the number's abstract socket.
        if xvfb_answers "$n"; then continue; fi
        # -noreset: the server keeps running when its last client leaves. Without it, a
        # program starting just as the previous one ends finds the server resetting.
        Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset "$@" >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        deadline=$(( $(now_ms) + 30000 ))
        while kill -0 "$XVFB_PID" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do
            # The server that answers must be this one: another test can start one on the
            # same number at the same moment, and ours then answers through theirs until it
            # exits. The lock file names the server that holds the number.
            if xvfb_answers "$n" && xvfb_holds "$n" "$XVFB_PID"; then
                export DISPLAY=":$n"
                # The programs under test use X11 only, with nothing of the caller's session.
                unset WAYLAND_DISPLAY
                export SDL_VIDEODRIVER=x11
                return 0
            fi
            sleep 0.02
        done
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    done
    cat "$WORK/xvfb.log" >&2 || true
    fail "no Xvfb server could be started"
}

# --- Programs and their windows ---

# start_program OUTFILE DIR PROGRAM ARGS...: runs PROGRAM in DIR with stdout to OUTFILE and
# stderr to OUTFILE.err; sets PROGRAM_PID, and PROGRAM_ERR to that stderr file.
start_program() {
    local out=$1 dir=$2 program=$3
    shift 3
    case $program in /*) ;; */*) program=$PWD/$program ;; esac
    (cd "$dir" && exec "$program" "$@" >"$out" 2>"$out.err") &
    PROGRAM_PID=$!
    PROGRAM_ERR=$out.err
    STARTED_PIDS+=("$PROGRAM_PID")
}

has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# The first window of process PID that is mapped; sets WINDOW.
window_of() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        WINDOW=$w
        return 0
    done
    return 1
}

# wait_for_window PID [SECONDS]: waits until the process has a mapped window (sets WINDOW).
# When the process ends first, its exit status and the stderr of the last started program say
# why.
window_or_gone() { window_of "$1" || ! kill -0 "$1" 2>/dev/null; }
wait_for_window() {
    wait_until "${2:-60}" window_or_gone "$1" ||
        fail "no window of process $1 appeared; stderr: $(cat "${PROGRAM_ERR:-/dev/null}" 2>/dev/null)"
    if ! kill -0 "$1" 2>/dev/null; then
        local status=0
        wait "$1" 2>/dev/null || status=$?
        fail "process $1 ended (status $status) before its window appeared; stderr:" \
            "$(cat "${PROGRAM_ERR:-/dev/null}" 2>/dev/null)"
    fi
}

# wait_for_stage_ready PID RUN_DIR: the program's window is mapped and has the keyboard focus,
# and its start-up is over (debug.log has its sixth line, the script outcome), so keys sent
# now reach the main loop. Sets WINDOW.
log_has_outcome() { [ -f "$1/debug.log" ] && [ "$(wc -l <"$1/debug.log")" -ge 6 ]; }
wait_for_stage_ready() {
    wait_for_window "$1"
    wait_until 30 has_focus "$WINDOW" || fail "the window does not get the keyboard focus"
    wait_until 60 log_has_outcome "$2" ||
        fail "debug.log has no script outcome: $(cat "$2/debug.log" 2>/dev/null)"
}

# start_stage_on_assets STAGE SOURCE_DIR: the program run in a fresh copy of the shipped data,
# until it is ready; sets RUN, STAGE_PID and WINDOW.
start_stage_on_assets() {
    RUN=$WORK/run
    mkdir -p "$RUN"
    cp -r "$2/assets/." "$RUN/"
    start_program "$WORK/stage.out" "$RUN" "$1"
    STAGE_PID=$PROGRAM_PID
    wait_for_stage_ready "$STAGE_PID" "$RUN"
}

# wait_for_exit PID SECONDS: waits for the process to end; sets EXIT_STATUS.
is_gone() { ! kill -0 "$1" 2>/dev/null; }
wait_for_exit() {
    wait_until "$2" is_gone "$1" || fail "process $1 still runs after $2 s"
    EXIT_STATUS=0
    wait "$1" || EXIT_STATUS=$?
}


# window_area WINDOW: sets AREA_X, AREA_Y (the screen position) and AREA_W, AREA_H of the window.
window_area() {
    local info
    info=$(xwininfo -id "$1")
    AREA_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    AREA_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    AREA_W=$(awk '/Width:/ {print $2}' <<<"$info")
    AREA_H=$(awk '/Height:/ {print $2}' <<<"$info")
}

# check_geometry WINDOW X Y WIDTH HEIGHT: the window's area on the screen, exactly.
check_geometry() {
    window_area "$1"
    [ "$AREA_X $AREA_Y $AREA_W $AREA_H" = "$2 $3 $4 $5" ] ||
        fail "window at ($AREA_X, $AREA_Y) size $AREA_W x $AREA_H, expected ($2, $3) size $4 x $5"
}

# check_title WINDOW TITLE: the window's name, exactly.
check_title() {
    local name
    name=$(xdotool getwindowname "$1")
    [ "$name" = "$2" ] || fail "window title '$name', expected '$2'"
}

# check_fixed_size WINDOW WIDTH HEIGHT: the size hints forbid resizing.
check_fixed_size() {
    local hints
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    grep -q "minimum size: $2 by $3" <<<"$hints" || fail "no minimum size $2 x $3: $hints"
    grep -q "maximum size: $2 by $3" <<<"$hints" || fail "no maximum size $2 x $3: $hints"
}
