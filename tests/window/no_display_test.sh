#!/usr/bin/env bash
# Without any display the program cannot open its window: one line on stderr that says so and
# how to run headless, nothing on stdout, exit status 1 and no debug.log.
# Usage: no_display_test.sh STAGE
set -euo pipefail

STAGE=$1
RUN=$(mktemp -d "${TMPDIR:-/tmp}/stage-nodisplay.XXXXXX")
trap 'rm -rf "$RUN"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every way SDL could find a display is taken away; DISPLAY is set but empty, as in
# `DISPLAY= build/stage`.
status=0
(cd "$RUN" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY= timeout 20 "$STAGE" \
    >"$RUN/out" 2>"$RUN/err") || status=$?

[ "$status" = 1 ] || fail "exit status $status, expected 1; stderr: $(cat "$RUN/err")"
[ ! -s "$RUN/out" ] || fail "stdout not empty: $(cat "$RUN/out")"
[ "$(wc -l <"$RUN/err")" = 1 ] || fail "stderr is not one line: $(cat "$RUN/err")"
grep -q "stage-record" "$RUN/err" || fail "the message does not say how to run headless: $(cat "$RUN/err")"
[ ! -e "$RUN/debug.log" ] || fail "debug.log was written"
echo "PASS: $(cat "$RUN/err")"
