#!/usr/bin/env bash
# The mingw check itself: it passes a clean tree and fails a tree whose code includes SDL, a
# POSIX-only header or the layer's windows.h, or does not compile against the Windows API.
# Usage: mingw_rejects_test.sh CHECK_SCRIPT
set -euo pipefail

CHECK=$1
TMP=$(mktemp -d "${TMPDIR:-/tmp}/stage-mingw-self.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# make_tree NAME LINE: a tree whose app/main.cpp has LINE after a valid Win32 program.
make_tree() {
    local root=$TMP/$1
    mkdir -p "$root/app" "$root/diag"
    cat >"$root/app/main.cpp" <<CPP
#include <windows.h>
#include <GL/gl.h>
#include <SOIL/SOIL.h>
$2
LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return SwapBuffers(GetDC(NULL)) ? 0 : 1; }
CPP
    echo 'int Log() { return 1; }' >"$root/diag/log.cpp"
    echo "$root"
}

bash "$CHECK" "$(make_tree clean '')" app diag >/dev/null || fail "a clean tree is rejected"

CASES=(
    "sdl|#include <SDL2/SDL.h>"
    "sdl_plain|#include \"SDL.h\""
    "unistd|#include <unistd.h>"
    "sys_time|#include <sys/time.h>"
    "pthread|#include <pthread.h>"
    "strings|  #  include <strings.h>"
    "layer_windows|#include \"platform/include/windows.h\""
    "layer_backend|#include \"platform/backend.h\""
    "posix_call|int Sleepy() { return usleep(1); }"
)
for row in "${CASES[@]}"; do
    name=${row%%|*}
    line=${row#*|}
    if bash "$CHECK" "$(make_tree "$name" "$line")" app diag >"$TMP/$name.log" 2>&1; then
        fail "the check accepts a tree with: $line"
    fi
done

# A header outside app/ including SDL is caught too.
root=$(make_tree header '')
mkdir -p "$root/gfx"
printf '#include <SDL2/SDL_opengl.h>\n' >"$root/gfx/draw.h"
if bash "$CHECK" "$root" app diag gfx >/dev/null 2>&1; then fail "the check accepts gfx/draw.h including SDL"; fi
# A folder of the program that is not there, or no folder at all, is a failure, not a pass.
if bash "$CHECK" "$(make_tree missing '')" app diag actors >/dev/null 2>&1; then
    fail "the check accepts a tree without one of the folders it is given"
fi
if bash "$CHECK" "$(make_tree none '')" >/dev/null 2>&1; then fail "the check accepts no folders"; fi
echo "PASS"
