# Shared by the Wine tests: the session's display and prefix (wine_session.sh), Windows programs
# started under Wine, their windows found by title, and the Win32 probe. Source it after setting
# SESSION_DIR and PREFIX.
source "$(dirname "${BASH_SOURCE[0]}")/../window/xvfb_lib.sh"

[ -f "$SESSION_DIR/session.env" ] || fail "no Wine session in $SESSION_DIR (the wine_session_start test sets it up)"
export DISPLAY
DISPLAY=$(sed -n 's/^DISPLAY=//p' "$SESSION_DIR/session.env")
xvfb_answers "${DISPLAY#:}" || fail "the session's display $DISPLAY does not answer"
unset WAYLAND_DISPLAY
export WINEPREFIX=$PREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export SDL_VIDEODRIVER=x11

STAGE_TITLE="K52807 : WASD, Arrows, IJKL (Vorlent)"

# start_exe OUTFILE DIR EXE ARGS...: runs EXE under Wine in DIR; sets PROGRAM_PID.
start_exe() {
    local out=$1 dir=$2 exe=$3
    shift 3
    start_program "$out" "$dir" wine "$exe" "$@"
}

# The X window with exactly this title, mapped; sets WINDOW.
mapped_window() {
    local id
    id=$(xwininfo -name "$1" -int 2>/dev/null | awk '/Window id:/ {print $4}') || return 1
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || return 1
    WINDOW=$id
}

# focus_window WINDOW: gives it the X keyboard focus (without a window manager nobody else does).
focus_window() {
    xdotool windowfocus "$1" 2>/dev/null || true
    wait_until 10 has_focus "$1" || fail "window $1 does not take the keyboard focus"
}

log_lines_at_least() { [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; }

# start_stage DIR: stage.exe (the copy in DIR) runs there; returns once debug.log has its
# sixth line (the script outcome) and the window is mapped, and gives it the focus. Sets
# STAGE_PID, WINDOW and READY_MS (milliseconds from the start to ready).
start_stage() {
    local dir=$1 started
    started=$(now_ms)
    start_exe "$WORK/stage.out" "$dir" ./stage.exe
    STAGE_PID=$PROGRAM_PID
    wait_until 60 log_lines_at_least "$dir/debug.log" 6 || fail "stage.exe wrote no script outcome: $(cat "$WORK/stage.out.err")"
    wait_until 20 mapped_window "$STAGE_TITLE" || fail "no window titled '$STAGE_TITLE' is mapped"
    READY_MS=$(( $(now_ms) - started ))
    focus_window "$WINDOW"
}

# The output of a Windows console program, whose runtime ends lines with CR LF, as plain lines.
plain_lines() { tr -d '\r'; }

# probe ARGS...: the Win32 probe's report; fails the test when the probe fails.
probe() {
    local out
    out=$(wine "$WIN_PROBE" "$@" 2>"$WORK/probe.err") || fail "win_probe $*: $(cat "$WORK/probe.err")"
    plain_lines <<<"$out"
}

# A clean run's debug.log: the seven lines with CR LF line ends, "End of log." last.
check_clean_log() {
    local log=$1 how=$2 expected
    expected=$(printf '%s\r\n' "Debugging Log:" "* Required scripts:" "- scr_idle.txt" \
        "- scr_turn.txt" "- scr_walk.txt" "All scripts loaded successfully." "End of log.")
    [ -f "$log" ] || fail "$how: no debug.log"
    [ "$(cat "$log")" = "$expected" ] || fail "$how: debug.log is not a clean run's: $(od -c "$log" | head -20)"
}

# unpack_run: the zip unpacked into a folder of its own; RUN is its stage folder.
unpack_run() {
    RUN=$(mktemp -d "$WORK/run.XXXXXX")
    (cd "$RUN" && cmake -E tar xf "$ZIP") || fail "cannot unpack $ZIP"
    RUN=$RUN/stage
}

# left_of_0: the left edge of character 0 (it stands in client rows 54-181), read by the probe.
left_of_0() {
    local out
    out=$(probe extent "$STAGE_TITLE" 0 54 640 182)
    [ "$out" != "extent none" ] || fail "character 0: nothing drawn"
    read -r _ out _ <<<"$out"
    echo "$out"
}
