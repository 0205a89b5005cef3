#!/usr/bin/env bash
# One Wine session for all the Wine tests of a ctest run: a private Xvfb display (-noreset) and
# one persistent wineserver for the private prefix, started before the first test and shut
# down after the last. Creates the prefix unattended when it does not exist yet.
# Usage: wine_session.sh start|stop STATE_DIR PREFIX
source "$(dirname "$0")/../window/xvfb_lib.sh"

ACTION=$1
STATE=$2
export WINEPREFIX=$3
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
ENV_FILE=$STATE/session.env
READY_MARK=stage-prefix-ready   # written into the prefix once wineboot has made it

# The Xvfb of an earlier session recorded in ENV_FILE, if it still runs as that display's server.
recorded_xvfb() {
    [ -f "$ENV_FILE" ] || return 1
    local display pid
    display=$(sed -n 's/^DISPLAY=//p' "$ENV_FILE")
    pid=$(sed -n 's/^XVFB_PID=//p' "$ENV_FILE")
    [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "^Xvfb $display " || return 1
    echo "$pid"
}

# Ends every process of the private prefix (all started by the tests) and its server, also
# after a start that failed half-way, then the session's display.
stop_session() {
    local pid
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    if pid=$(recorded_xvfb); then
        kill "$pid" 2>/dev/null || true
        wait_until 10 is_gone "$pid" || true
    fi
    rm -f "$ENV_FILE"
}

case $ACTION in
start)
    command -v wine >/dev/null || fail "wine not found (Debian packages wine and wine64)"
    mkdir -p "$STATE"
    stop_session
    start_xvfb -noreset
    started=$(now_ms)
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >"$STATE/wineserver.log" 2>&1 || fail "wineserver -p: $(cat "$STATE/wineserver.log")"
    # wineboot returns once the prefix is made; the server writes its registry files later.
    if [ ! -f "$WINEPREFIX/$READY_MARK" ]; then
        wineboot -i </dev/null >"$STATE/wineboot.log" 2>&1 || { cat "$STATE/wineboot.log" >&2; fail "wineboot"; }
        touch "$WINEPREFIX/$READY_MARK"
        echo "new prefix $WINEPREFIX in $(( $(now_ms) - started )) ms"
    fi
    printf 'DISPLAY=%s\nXVFB_PID=%s\n' "$DISPLAY" "$XVFB_PID" >"$ENV_FILE"
    # The display outlives this script: the stop step ends it.
    XVFB_PID=""
    echo "session on $DISPLAY, prefix $WINEPREFIX"
    ;;
stop)
    stop_session
    echo "session stopped"
    ;;
*)
    fail "usage: wine_session.sh start|stop STATE_DIR PREFIX"
    ;;
esac
