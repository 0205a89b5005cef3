#!/usr/bin/env bash
# Our Win32 layer against a real one: the same xdotool keys go to key_spy built on our SDL layer
# and to key_spy.exe under Wine, and the key, character, system-command, close and destroy
# messages each gets are compared case by case. Writes the comparison as a Markdown table to
# TABLE_OUT and checks that the Windows page (docs/windows.md) holds the same rows, with a reason
# for every difference.
# Usage: key_compare_test.sh SESSION_DIR PREFIX LINUX_SPY WIN_SPY X_CLOSE PAGE TABLE_OUT
SESSION_DIR=$1
PREFIX=$2
LINUX_SPY=$3
WIN_SPY=$4
X_CLOSE=$5
PAGE=$6
TABLE_OUT=$7
source "$(dirname "$0")/wine_lib.sh"

[ -x "$LINUX_SPY" ] || fail "key_spy not found at '$LINUX_SPY' (the Linux build's tests/window/key_spy)"
[ -x "$X_CLOSE" ] || fail "x_close not found at '$X_CLOSE' (the Linux build's tests/window/x_close)"

# One row per case: a label, then the xdotool arguments. F11 follows every case as a marker:
# its key-up closes the case.
CASES=(
    "A|key a"
    "D|key d"
    "L|key l"
    "Left|key Left"
    "Right|key Right"
    "Alt+X|keydown Alt_L keydown x keyup x keyup Alt_L"
    "Alt+D, Alt released first|keydown Alt_L keydown d keyup Alt_L keyup d"
    "Alt alone|keydown Alt_L keyup Alt_L"
    "F10|key F10"
    "Escape|key Escape"
)
MARKER_UP="WM_KEYUP 0x7a 0xc0570001"

# Only what the program's keyboard and shutdown handling can see; painting, activation, input
# method, menu-loop notifications, WM_HELP and WM_CONTEXTMENU are left out.
keep_messages() {
    sed -e 's/^message 0x0102 /WM_CHAR /' -e 's/^message 0x0106 /WM_SYSCHAR /' |
        grep -E '^(WM_KEYDOWN|WM_KEYUP|WM_SYSKEYDOWN|WM_SYSKEYUP|WM_CHAR|WM_SYSCHAR|WM_SYSCOMMAND|WM_CLOSE|WM_KILLFOCUS|WM_DESTROY|quit) ' || true
}

# What the spy has printed so far (the Windows one ends its lines with CR LF).
spy_lines() { plain_lines <"$OUT"; }
marker_count() { spy_lines | grep -cx "$MARKER_UP" || true; }
has_markers() { [ "$(marker_count)" -ge "$1" ]; }
has_quit() { spy_lines | grep -q '^quit '; }
has_ready() { spy_lines | grep -q '^ready '; }

# run_spy SIDE COMMAND...: starts the spy, focuses its window, plays every case, then ends it
# with Alt+F4; a second run ends with the close box. Writes $WORK/SIDE.N (case N's messages).
run_spy() {
    local side=$1 i=0 row label args start
    shift
    OUT=$WORK/$side.out
    start_program "$OUT" "$WORK" "$@"
    wait_until 60 has_ready || fail "$side: key_spy did not start: $(cat "$OUT.err")"
    wait_until 20 mapped_window "stage key spy" || fail "$side: no key spy window"
    focus_window "$WINDOW"
    for row in "${CASES[@]}"; do
        label=${row%%|*}
        args=${row#*|}
        start=$(spy_lines | wc -l)
        # shellcheck disable=SC2086 # the xdotool arguments are words
        xdotool $args key F11
        i=$((i + 1))
        wait_until 20 has_markers "$i" || fail "$side: $label: no marker after it"
        spy_lines | tail -n +$((start + 1)) | sed "/^$MARKER_UP\$/,\$d" | grep -vx "WM_KEYDOWN 0x7a 0x00570001" |
            keep_messages >"$WORK/$side.$i"
    done
    start=$(spy_lines | wc -l)
    xdotool keydown Alt_L keydown F4
    wait_until 30 has_quit || fail "$side: Alt+F4 did not end key_spy"
    xdotool keyup F4 keyup Alt_L
    spy_lines | tail -n +$((start + 1)) | keep_messages >"$WORK/$side.$((i + 1))"
    wait_for_exit "$PROGRAM_PID" 30

    OUT=$WORK/$side.close.out
    start_program "$OUT" "$WORK" "$@"
    wait_until 60 has_ready || fail "$side: key_spy did not start again"
    wait_until 20 mapped_window "stage key spy" || fail "$side: no key spy window"
    focus_window "$WINDOW"
    start=$(spy_lines | wc -l)
    "$X_CLOSE" "$WINDOW" || fail "x_close"
    wait_until 30 has_quit || fail "$side: the close box did not end key_spy"
    spy_lines | tail -n +$((start + 1)) | keep_messages >"$WORK/$side.$((i + 2))"
    wait_for_exit "$PROGRAM_PID" 30
}

run_spy ours "$LINUX_SPY"
run_spy wine wine "$WIN_SPY"

# The table: keys, our layer's messages, Wine's ("same" when equal), then the page's reason.
cell() { paste -sd '#' "$1" | sed 's/#/<br>/g'; }
LABELS=()
for row in "${CASES[@]}"; do LABELS+=("${row%%|*}"); done
LABELS+=("Alt+F4" "Close box")
{
    echo "| Keys | Our SDL layer | Wine |"
    echo "|---|---|---|"
    for i in "${!LABELS[@]}"; do
        n=$((i + 1))
        ours=$(cell "$WORK/ours.$n")
        if cmp -s "$WORK/ours.$n" "$WORK/wine.$n"; then wine_cell=same; else wine_cell=$(cell "$WORK/wine.$n"); fi
        echo "| ${LABELS[$i]} | $ours | $wine_cell |"
    done
} >"$TABLE_OUT"
cat "$TABLE_OUT"

# Each row is on the page; a row whose sides differ carries its reason in a fourth column.
missing=0
while IFS= read -r line; do
    case $line in "| Keys |"* | "|---"*) continue ;; esac
    page_line=$(grep -F -- "$line" "$PAGE" | head -n 1 || true)
    if [ -z "$page_line" ]; then
        echo "not in $PAGE: $line" >&2
        missing=$((missing + 1))
    elif [[ $line != *"| same |" ]] && [[ ${page_line#"$line"} =~ ^[[:space:]]*\|?[[:space:]]*$ ]]; then
        echo "no reason in $PAGE for: $line" >&2
        missing=$((missing + 1))
    fi
done <"$TABLE_OUT"
[ "$missing" = 0 ] || fail "$missing row(s) of $TABLE_OUT are not in $PAGE as they are"
echo "PASS"
