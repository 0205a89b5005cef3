#!/usr/bin/env bash
# stage-check.exe from the zip under Wine prints what the Linux stage-check prints, as text and
# as JSON, with the same exit status and only the line ends differing: for the zip's own clean
# folder, for the stage-check page's broken walk script, and for both in folders whose names
# have accents, Cyrillic and Japanese letters and a space. Its --version is the Linux one's. A
# folder it cannot check gets one line and exit status 2, and /? gives the help.
# Usage: check_exe_wine_test.sh SESSION_DIR PREFIX ZIP HOST_STAGE_CHECK CHECK_PAGE
SESSION_DIR=$1
PREFIX=$2
ZIP=$3
HOST_CHECK=$4
PAGE=$5
source "$(dirname "$0")/wine_lib.sh"

[ -x "$HOST_CHECK" ] || fail "the Linux stage-check not found at '$HOST_CHECK'"

UNPACKED=$WORK/unpacked
mkdir -p "$UNPACKED"
(cd "$UNPACKED" && cmake -E tar xf "$ZIP") || fail "cannot unpack $ZIP"
RUN=$UNPACKED/stage
[ -f "$RUN/stage-check.exe" ] || fail "no stage/stage-check.exe in $ZIP"

# The page's example walk script: the text block after its marker.
example=$(awk '/<!-- check example: script -->/ {m = 1; next}
               m == 1 && /^```text$/ {m = 2; next}
               m == 2 && /^```$/ {exit}
               m == 2 {print}' "$PAGE")
[ -n "$example" ] || fail "no example script in $PAGE"

# Folders beside the program, checked by relative names from the program's folder.
data_folder() {  # data_folder NAME [WALK_SCRIPT]: a copy of the zip's data, maybe a new walk script
    mkdir -p "$RUN/$1"
    cp -r "$RUN/Scripts" "$RUN/Data" "$RUN/PNG9" "$RUN/$1/"
    [ -z "$2" ] || printf '%s\n' "$2" >"$RUN/$1/Scripts/scr_walk.txt"
}
data_folder "broken" "$example"
data_folder "Scène Сцена 日本" ""
data_folder "Ébauche Черновик 下書き" "$example"

# same_output WHAT ARGS...: stdout and exit status of both are equal (CR LF read as LF).
same_output() {
    local what=$1 linux_status=0 wine_status=0
    shift
    (cd "$RUN" && "$HOST_CHECK" "$@") >"$WORK/linux.out" 2>"$WORK/linux.err" || linux_status=$?
    (cd "$RUN" && wine ./stage-check.exe "$@") >"$WORK/wine.raw" 2>"$WORK/wine.err" || wine_status=$?
    plain_lines <"$WORK/wine.raw" >"$WORK/wine.out"
    [ "$wine_status" = "$linux_status" ] ||
        fail "$what: exit status $wine_status under Wine, $linux_status on Linux: $(cat "$WORK/wine.err")"
    cmp -s "$WORK/linux.out" "$WORK/wine.out" ||
        fail "$what: the outputs differ: $(diff "$WORK/linux.out" "$WORK/wine.out" | head -20)"
    echo "$what: the same $(wc -l <"$WORK/linux.out") lines, exit status $linux_status"
}

same_output "--version" --version
grep -qx "stage-check [0-9]*\.[0-9]*\.[0-9]*" "$WORK/linux.out" || fail "--version says: $(cat "$WORK/linux.out")"
same_output "clean folder, text" .
grep -q "^0 errors" "$WORK/wine.out" || fail "the zip's own folder is not clean: $(cat "$WORK/wine.out")"
same_output "clean folder, JSON" --format json
same_output "broken example, text" broken
grep -q "1–27" "$WORK/wine.out" || fail "the broken example's en dash did not come through as UTF-8"
same_output "broken example, JSON" --format json broken
same_output "Unicode folder, text" "Scène Сцена 日本"
grep -q "^0 errors" "$WORK/wine.out" || fail "the Unicode folder is not clean: $(head -3 "$WORK/wine.out")"
same_output "Unicode folder, JSON" --format json "Scène Сцена 日本"
same_output "Unicode folder, broken example" "Ébauche Черновик 下書き"
same_output "Unicode folder, broken example, JSON" --format json "Ébauche Черновик 下書き"

# The wrong-folder table, as on Linux: a folder that is missing, a file, or one holding none of
# Scripts/, Data/ and PNG9/ gets one line naming it and exit status 2; /? and -h give the help.
mkdir -p "$RUN/Empty folder"
touch "$RUN/a file.txt"
for dir in "No such folder" "a file.txt" "Empty folder" "Пусто"; do
    status=0
    (cd "$RUN" && wine ./stage-check.exe "$dir") >"$WORK/wine.raw" 2>"$WORK/wine.err" || status=$?
    [ "$status" = 2 ] || fail "stage-check.exe \"$dir\": exit status $status: $(cat "$WORK/wine.err")"
    [ ! -s "$WORK/wine.raw" ] || fail "stage-check.exe \"$dir\": stdout: $(head -c 200 "$WORK/wine.raw")"
    plain_lines <"$WORK/wine.err" | grep -v '^[0-9a-f]*:\(fixme\|err\):' >"$WORK/wine.errlines"
    [ "$(wc -l <"$WORK/wine.errlines")" = 1 ] || fail "stage-check.exe \"$dir\": not one line: $(cat "$WORK/wine.errlines")"
    grep -qF "stage-check: $dir" "$WORK/wine.errlines" || fail "stage-check.exe \"$dir\": the line does not name it: $(cat "$WORK/wine.errlines")"
    echo "\"$dir\": one line, exit status 2"
done
(cd "$RUN" && "$HOST_CHECK" --help) >"$WORK/linux.help"
for flag in "/?" -h --help; do
    (cd "$RUN" && wine ./stage-check.exe "$flag") >"$WORK/wine.raw" 2>/dev/null || fail "stage-check.exe $flag: exit status $?"
    plain_lines <"$WORK/wine.raw" | cmp -s - "$WORK/linux.help" || fail "stage-check.exe $flag is not the help"
done
echo "/?, -h and --help give the help"
same_output "several folders, the worst status" . broken "Empty folder"

# A Ctrl+Z byte inside a line of a CR LF script: the finding's column and caret are at the byte,
# as on Linux.
data_folder "ctrl-z" ""
printf '101,5\r\n1\x1a02,3\r\n' >"$RUN/ctrl-z/Scripts/scr_idle.txt"
same_output "Ctrl+Z inside a line" ctrl-z
grep -qF 'Scripts/scr_idle.txt:2:2: warning: a Ctrl+Z byte' "$WORK/wine.out" || fail "the Ctrl+Z finding is not at 2:2: $(grep -F Ctrl "$WORK/wine.out")"
grep -A2 -F 'Scripts/scr_idle.txt:2:2: warning: a Ctrl+Z byte' "$WORK/wine.out" | tail -1 | grep -qx '   ^' ||
    fail "the caret is not under the byte: $(grep -A2 -F 'a Ctrl+Z byte' "$WORK/wine.out")"

# A frame to mend, in a folder with a space: the advice in Windows' words (the path with
# backslashes in double quotes, the steps in an image editor, no stage-frames, which the zip does
# not hold), where Linux names stage-frames.
data_folder "Mon dossier" ""
printf '\x28' | dd of="$RUN/Mon dossier/Data/hk01_05.tga" bs=1 seek=17 conv=notrunc 2>/dev/null  # top row first
(cd "$RUN" && wine ./stage-check.exe "Mon dossier") >"$WORK/wine.raw" 2>/dev/null
plain_lines <"$WORK/wine.raw" >"$WORK/wine.out"
grep -qF 'frame-upside-down' "$WORK/wine.out" || grep -qF 'stored top row first' "$WORK/wine.out" ||
    fail "no finding for the upside-down frame: $(cat "$WORK/wine.out")"
grep -qF '; mend it in an image editor: open "Mon dossier\Data\hk01_05.tga", ' "$WORK/wine.out" &&
    grep -qF 'then save it over itself as a TGA file of 32 bits' "$WORK/wine.out" ||
    fail "the mend is not in Windows' words: $(grep -F mend "$WORK/wine.out")"
! grep -qE "stage-frames|'Mon" "$WORK/wine.out" || fail "the advice names stage-frames or quotes as a shell does: $(grep -E "stage-frames|'Mon" "$WORK/wine.out")"
(cd "$RUN" && "$HOST_CHECK" "Mon dossier") | grep -qF "mend it with: stage-frames import --into 'Mon dossier' 'Mon dossier/Data/hk01_05.tga'" ||
    fail "the Linux advice is not the stage-frames call"
echo "a frame's mend: an image editor's steps, \"Mon dossier\\Data\\hk01_05.tga\""
echo "PASS"
