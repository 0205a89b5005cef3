#!/usr/bin/env bash
# Real keys in a real window: xdotool types into key_spy's window on a private Xvfb server, and
# key_spy prints what its window procedure receives, with the US and the French layout. Also the
# window's place and size, the pixel format, focus messages, the close box and Alt+F4.
# Usage: key_spy_test.sh KEY_SPY X_CLOSE
source "$(dirname "$0")/xvfb_lib.sh"

SPY=$1
X_CLOSE=$2
OUT=$WORK/spy.out
CURSOR=0   # lines of OUT already checked

line_count() { wc -l <"$OUT"; }
has_lines() { [ "$(line_count)" -ge "$1" ]; }
has_line() { grep -qx "$1" "$OUT"; }

# expect LINE...: the next lines key_spy prints are exactly these, in this order.
expect() {
    local want=$#
    if ! wait_until 30 has_lines $((CURSOR + want)); then
        fail "expected $want more lines after line $CURSOR: $*; got: $(tail -n +$((CURSOR + 1)) "$OUT")"
    fi
    local i=0 line
    for line in "$@"; do
        i=$((i + 1))
        local got
        got=$(sed -n "$((CURSOR + i))p" "$OUT")
        [ "$got" = "$line" ] || fail "line $((CURSOR + i)): got '$got', expected '$line'"
    done
    CURSOR=$((CURSOR + want))
}

start_spy() {
    CURSOR=0
    start_program "$OUT" "$WORK" "$SPY" "$@"
    SPY_PID=$PROGRAM_PID
    wait_until 60 has_line "ready.*" || fail "key_spy did not start: $(cat "$OUT" "$OUT.err")"
    wait_for_window "$SPY_PID"
}

# The first lines: creation, the framebuffer of the context, the focus SetFocus gave it.
check_start() {
    expect "WM_CREATE 0x00 0x00000000"
    local ready
    ready=$(sed -n 2p "$OUT")
    read -r _ red green blue alpha depth double <<<"$ready"
    [ "$red" -ge 8 ] && [ "$green" -ge 8 ] && [ "$blue" -ge 8 ] || fail "colour bits: $ready"
    [ "$alpha" -ge "$1" ] || fail "alpha bits below $1: $ready"
    [ "$depth" -ge "$2" ] || fail "depth bits below $2: $ready"
    [ "$double" = 1 ] || fail "not double-buffered: $ready"
    CURSOR=2
    expect "WM_SETFOCUS 0x00 0x00000000"
    wait_until 30 has_focus "$WINDOW" || fail "the window does not have the keyboard focus"
}

# One row per key: the xdotool arguments, then the messages in the order they must arrive.
# wParam is the virtual-key code; lParam has the scan code, bit 24 for extended keys, bit 29
# with Alt held, bits 30 and 31 on release.
KEY_CASES=(
    "key a|WM_KEYDOWN 0x41 0x001e0001|WM_KEYUP 0x41 0xc01e0001"
    "key z|WM_KEYDOWN 0x5a 0x002c0001|WM_KEYUP 0x5a 0xc02c0001"
    "key 0|WM_KEYDOWN 0x30 0x000b0001|WM_KEYUP 0x30 0xc00b0001"
    "key 9|WM_KEYDOWN 0x39 0x000a0001|WM_KEYUP 0x39 0xc00a0001"
    "key Left|WM_KEYDOWN 0x25 0x014b0001|WM_KEYUP 0x25 0xc14b0001"
    "key Up|WM_KEYDOWN 0x26 0x01480001|WM_KEYUP 0x26 0xc1480001"
    "key Right|WM_KEYDOWN 0x27 0x014d0001|WM_KEYUP 0x27 0xc14d0001"
    "key Down|WM_KEYDOWN 0x28 0x01500001|WM_KEYUP 0x28 0xc1500001"
    "key Escape|WM_KEYDOWN 0x1b 0x00010001|WM_KEYUP 0x1b 0xc0010001"
    "key space|WM_KEYDOWN 0x20 0x00390001|WM_KEYUP 0x20 0xc0390001"
    "key Return|WM_KEYDOWN 0x0d 0x001c0001|WM_KEYUP 0x0d 0xc01c0001"
    "key Tab|WM_KEYDOWN 0x09 0x000f0001|WM_KEYUP 0x09 0xc00f0001"
    "key BackSpace|WM_KEYDOWN 0x08 0x000e0001|WM_KEYUP 0x08 0xc00e0001"
    "key F1|WM_KEYDOWN 0x70 0x003b0001|WM_KEYUP 0x70 0xc03b0001"
    "key F12|WM_KEYDOWN 0x7b 0x00580001|WM_KEYUP 0x7b 0xc0580001"
    "key F10|WM_SYSKEYDOWN 0x79 0x00440001|WM_SYSKEYUP 0x79 0xc0440001|WM_SYSCOMMAND 0xf100 0x00000000"
    "key Menu|WM_KEYDOWN 0x5d 0x015d0001|WM_KEYUP 0x5d 0xc15d0001"
    "key Delete|WM_KEYDOWN 0x2e 0x01530001|WM_KEYUP 0x2e 0xc1530001"
    "key Prior|WM_KEYDOWN 0x21 0x01490001|WM_KEYUP 0x21 0xc1490001"
    "key comma|WM_KEYDOWN 0xbc 0x00330001|WM_KEYUP 0xbc 0xc0330001"
    "keydown Shift_L keydown b keyup b keyup Shift_L|WM_KEYDOWN 0x10 0x002a0001|WM_KEYDOWN 0x42 0x00300001|WM_KEYUP 0x42 0xc0300001|WM_KEYUP 0x10 0xc02a0001"
    "keydown Control_L keyup Control_L|WM_KEYDOWN 0x11 0x001d0001|WM_KEYUP 0x11 0xc01d0001"
    "keydown Alt_L keydown x keyup x keyup Alt_L|WM_SYSKEYDOWN 0x12 0x20380001|WM_SYSKEYDOWN 0x58 0x202d0001|WM_SYSKEYUP 0x58 0xe02d0001|WM_KEYUP 0x12 0xc0380001"
    "keydown Alt_L keydown d keyup Alt_L keyup d|WM_SYSKEYDOWN 0x12 0x20380001|WM_SYSKEYDOWN 0x44 0x20200001|WM_KEYUP 0x12 0xc0380001|WM_KEYUP 0x44 0xc0200001"
)

# The same keys with the French (AZERTY) layout: letters and digits follow the layout's symbols,
# as Windows' codes do, while the scan codes stay those of the keys' places.
FRENCH_CASES=(
    "key a|WM_KEYDOWN 0x41 0x00100001|WM_KEYUP 0x41 0xc0100001"
    "key q|WM_KEYDOWN 0x51 0x001e0001|WM_KEYUP 0x51 0xc01e0001"
    "key z|WM_KEYDOWN 0x5a 0x00110001|WM_KEYUP 0x5a 0xc0110001"
    "key w|WM_KEYDOWN 0x57 0x002c0001|WM_KEYUP 0x57 0xc02c0001"
    "key m|WM_KEYDOWN 0x4d 0x00270001|WM_KEYUP 0x4d 0xc0270001"
    "key d|WM_KEYDOWN 0x44 0x00200001|WM_KEYUP 0x44 0xc0200001"
    "key ampersand|WM_KEYDOWN 0x31 0x00020001|WM_KEYUP 0x31 0xc0020001"
    "key Left|WM_KEYDOWN 0x25 0x014b0001|WM_KEYUP 0x25 0xc14b0001"
)

# run_key_cases [ARRAY]: sends each row's keys and expects its messages (KEY_CASES by default).
run_key_cases() {
    local -n cases=${1:-KEY_CASES}
    local row
    for row in "${cases[@]}"; do
        IFS='|' read -r -a fields <<<"$row"
        # shellcheck disable=SC2086 # the xdotool arguments are words
        xdotool ${fields[0]}
        expect "${fields[@]:1}"
    done
}

# Held down, a key repeats: one press, then repeated presses with bit 30, then one release.
count_lines_like() { grep -c -x "$1" "$OUT" || true; }
has_repeat() { [ "$(count_lines_like 'WM_KEYDOWN 0x44 0x40200001')" -ge 2 ]; }
check_auto_repeat() {
    xdotool keydown d
    wait_until 30 has_repeat || { xdotool keyup d; fail "no auto-repeat of a held key"; }
    xdotool keyup d
    wait_until 30 has_line "WM_KEYUP 0x44 0xc0200001" || fail "no key-up after the repeats"
    expect "WM_KEYDOWN 0x44 0x00200001"
    local line
    while line=$(sed -n "$((CURSOR + 1))p" "$OUT") && [ "$line" = "WM_KEYDOWN 0x44 0x40200001" ]; do
        CURSOR=$((CURSOR + 1))
    done
    expect "WM_KEYUP 0x44 0xc0200001"
}

# Focus moves to the root window and back.
check_focus() {
    local root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    xdotool windowfocus "$root"
    expect "WM_KILLFOCUS 0x00 0x00000000"
    xdotool windowfocus "$WINDOW"
    expect "WM_SETFOCUS 0x00 0x00000000"
    wait_until 30 has_focus "$WINDOW" || fail "the focus did not come back"
}

check_ends_cleanly() {
    wait_for_exit "$SPY_PID" 30
    [ "$EXIT_STATUS" = 0 ] || fail "key_spy exit status $EXIT_STATUS: $(cat "$OUT.err")"
    expect "quit 0"
    [ "$(line_count)" = "$CURSOR" ] || fail "lines after the quit: $(tail -n +$((CURSOR + 1)) "$OUT")"
}

# The server's auto-repeat starts only after 3 s: on a loaded machine xdotool's press and release
# of one key can lie further apart than the usual 660 ms, which would add repeats to the key cases.
start_xvfb -ardelay 3000 -arinterval 30

# Run 1: the program's pixel format; every key of the table; the close box.
start_spy
check_geometry "$WINDOW" 384 128 640 480
check_title "$WINDOW" "stage key spy"
check_fixed_size "$WINDOW" 640 480
check_start 0 16
run_key_cases
check_auto_repeat
check_focus
"$X_CLOSE" "$WINDOW"
expect "WM_SYSCOMMAND 0xf060 0x00000000" "WM_CLOSE 0x00 0x00000000" "WM_KILLFOCUS 0x00 0x00000000" \
       "WM_DESTROY 0x00 0x00000000"
check_ends_cleanly

# Run 2: a pixel format the window was not opened for (alpha, 24-bit depth): the window is
# opened again with a matching visual, in the same place. Alt+F4 closes it.
start_spy --alpha
check_geometry "$WINDOW" 384 128 640 480
check_title "$WINDOW" "stage key spy"
check_start 8 24
xdotool keydown Alt_L keydown F4
expect "WM_SYSKEYDOWN 0x12 0x20380001" "WM_SYSKEYDOWN 0x73 0x203e0001" \
       "WM_SYSCOMMAND 0xf060 0x00000000" "WM_CLOSE 0x00 0x00000000" "WM_KILLFOCUS 0x00 0x00000000" \
       "WM_DESTROY 0x00 0x00000000"
xdotool keyup F4 keyup Alt_L
check_ends_cleanly

# Run 3: the French layout, set before the program starts.
setxkbmap -layout fr || fail "setxkbmap cannot set the French layout (Debian package x11-xkb-utils)"
start_spy
check_start 0 16
run_key_cases FRENCH_CASES
"$X_CLOSE" "$WINDOW"
expect "WM_SYSCOMMAND 0xf060 0x00000000" "WM_CLOSE 0x00 0x00000000" "WM_KILLFOCUS 0x00 0x00000000" \
       "WM_DESTROY 0x00 0x00000000"
check_ends_cleanly

echo "PASS"
