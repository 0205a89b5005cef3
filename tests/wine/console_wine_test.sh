#!/usr/bin/env bash
# stage-check.exe in Wine's console, read back from the screen (tmux holds the terminal Wine's
# console draws on): its non-ASCII text shows as itself (en dash, accents, Cyrillic), not as
# mojibake; alone on its console with console input, as when Explorer starts it, it waits for a
# key before the console closes; under cmd.exe, which shares the console, and with its input
# from a file, it does not wait.
# Usage: console_wine_test.sh SESSION_DIR PREFIX ZIP
SESSION_DIR=$1
PREFIX=$2
ZIP=$3
source "$(dirname "$0")/wine_lib.sh"
command -v tmux >/dev/null || fail "tmux not found (tools/sh/deps.sh test installs it)"

UNPACKED=$WORK/unpacked
mkdir -p "$UNPACKED"
(cd "$UNPACKED" && cmake -E tar xf "$ZIP") || fail "cannot unpack $ZIP"
RUN=$UNPACKED/stage
mkdir -p "$RUN/Ébauche"
cp -r "$RUN/Scripts" "$RUN/Data" "$RUN/PNG9" "$RUN/Ébauche/"
printf '1,2\n' >"$RUN/Ébauche/Scripts/scr_idle.txt"   # an error; slots 2–13 then never shown

consoles=0
tmux_socket=$WORK/tmux.0
session=stagecheck
screen() { tmux -S "$tmux_socket" capture-pane -p -J -t "$session" -S -100; }
screen_has() { screen | grep -qF -- "$1"; }
trap 'tmux -S "$tmux_socket" kill-server 2>/dev/null || true; cleanup' EXIT

# in_console COMMAND: runs COMMAND in a fresh terminal of 200 columns (a tmux server of its
# own); "EXIT=status" ends it.
in_console() {
    tmux -S "$tmux_socket" kill-server 2>/dev/null || true
    consoles=$((consoles + 1))
    tmux_socket=$WORK/tmux.$consoles
    tmux -S "$tmux_socket" new-session -d -s "$session" -x 200 -y 60 \
        "cd '$RUN' && $1; echo EXIT=\$?; sleep 600"
}

in_console "wine ./stage-check.exe Ébauche Пусто"
wait_until 60 screen_has "Press a key to close this window." || fail "alone on its console, it does not wait: $(screen)"
screen_has "frame slots 2–13" || fail "the en dash does not show as itself: $(screen | grep slots)"
screen_has "stage-check: Пусто: no such folder" || fail "the Cyrillic folder name does not show as itself: $(screen | grep Пусто)"
screen_has "Ébauche: 2 errors" || fail "the accented folder name does not show as itself: $(screen | grep errors)"
screen_has "EXIT=" && fail "it ended before a key was pressed"
tmux -S "$tmux_socket" send-keys -t "$session" x
wait_until 20 screen_has "EXIT=2" || fail "a key does not end it with the worst status: $(screen | tail -3)"
echo "alone on its console: the text as itself, waits for a key, exit status 2"

in_console "wine cmd /c stage-check.exe Ébauche"
wait_until 60 screen_has "EXIT=" || fail "under cmd.exe it does not end by itself: $(screen | tail -3)"
screen_has "EXIT=1" || fail "under cmd.exe: $(screen | tail -3)"
screen_has "frame slots 2–13" || fail "under cmd.exe the en dash does not show as itself: $(screen | grep slots)"
screen_has "Press a key" && fail "under cmd.exe, which shares the console, it waits"
echo "under cmd.exe: the text as itself, no wait"

in_console "wine ./stage-check.exe Ébauche </dev/null"
wait_until 60 screen_has "EXIT=" || fail "with its input from a file it does not end by itself: $(screen | tail -3)"
screen_has "frame slots 2–13" || fail "with input from a file the en dash does not show as itself"
screen_has "Press a key" && fail "with its input from a file, it waits"
echo "input from a file: no wait"
echo "PASS"
