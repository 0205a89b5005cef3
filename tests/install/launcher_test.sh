#!/usr/bin/env bash
# stage-launch's copy of the packaged data, release after release, on an install of its own under
# a scratch prefix (bin/ and share/stage/) whose bin/stage only records where it was started:
# the first start copies everything; a file the user changed is kept when the package changes
# it; one the user did not change is updated; one the package adds is copied; one the user
# removed stays removed; XDG_DATA_HOME is used only when absolute; a file in the folder's place
# is refused with one line and exit status 2, and so is an unknown option.
# Usage: launcher_test.sh LAUNCHER SOURCE_DIR
set -uo pipefail
launcher=$1
src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/stage-launch.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/usr
mkdir -p "$prefix/bin" "$prefix/share"
cp "$launcher" "$prefix/bin/stage-launch"
cp -r "$src/assets" "$prefix/share/stage"
printf '#!/bin/sh\npwd > "$HOME/started-in"\n' > "$prefix/bin/stage"
chmod +x "$prefix/bin/stage"
home=$work/home
mkdir -p "$home"
user=$home/.local/share/stage

launch() { env -i HOME="$home" PATH=/usr/bin:/bin "$@" "$prefix/bin/stage-launch" > "$work/out" 2>&1; }

launch || fail "first start: exit status $?: $(cat "$work/out")"
[ "$(cat "$home/started-in")" = "$user" ] || fail "stage started in $(cat "$home/started-in"), not $user"
diff -r "$src/assets" "$user" -x .stage-packaged > /dev/null || fail "the user's copy is not the packaged data"
grep -q "copied 31 file(s) of the program's data into $user" "$work/out" || fail "first start says: $(cat "$work/out")"
grep -q "runs on your folder $user " "$work/out" || fail "the folder is not named: $(cat "$work/out")"

# The user changes the walk script and removes the test image; a new release changes the walk
# and idle scripts and adds a file.
echo '# mine' >> "$user/Scripts/scr_walk.txt"
rm "$user/PNG9/hk01_01.png"
echo '# the package, version 2' >> "$prefix/share/stage/Scripts/scr_walk.txt"
echo '# the package, version 2' >> "$prefix/share/stage/Scripts/scr_idle.txt"
echo 'new' > "$prefix/share/stage/Data/readme.txt"
launch || fail "second start: exit status $?: $(cat "$work/out")"
[ "$(tail -1 "$user/Scripts/scr_walk.txt")" = '# mine' ] || fail "the user's walk script was overwritten"
cmp -s "$prefix/share/stage/Scripts/scr_idle.txt" "$user/Scripts/scr_idle.txt" || fail "the unchanged idle script was not updated"
[ -f "$user/Data/readme.txt" ] || fail "the package's new file was not copied"
[ ! -e "$user/PNG9/hk01_01.png" ] || fail "the file the user removed came back"
grep -q "kept your own version of: Scripts/scr_walk.txt" "$work/out" || fail "the kept file is not named: $(cat "$work/out")"
grep -q "updated 1 file(s)" "$work/out" || fail "the update is not said: $(cat "$work/out")"
# The user changed it back to the package's: from the next start on it is the package's again.
cp "$prefix/share/stage/Scripts/scr_walk.txt" "$user/Scripts/scr_walk.txt"
launch
echo '# the package, version 3' >> "$prefix/share/stage/Scripts/scr_walk.txt"
launch
cmp -s "$prefix/share/stage/Scripts/scr_walk.txt" "$user/Scripts/scr_walk.txt" || fail "a script back at the package's text is not updated"

# XDG_DATA_HOME, absolute and relative.
launch XDG_DATA_HOME="$work/xdg" || fail "with XDG_DATA_HOME: exit status $?"
[ "$(cat "$home/started-in")" = "$work/xdg/stage" ] || fail "with XDG_DATA_HOME, started in $(cat "$home/started-in")"
launch XDG_DATA_HOME=relative/dir
[ "$(cat "$home/started-in")" = "$user" ] || fail "a relative XDG_DATA_HOME was used: $(cat "$home/started-in")"

# Refusals: one line, exit status 2.
mkdir -p "$work/filexdg" && touch "$work/filexdg/stage"
status=0; launch XDG_DATA_HOME="$work/filexdg" || status=$?
[ "$status" = 2 ] && [ "$(wc -l < "$work/out")" = 1 ] || fail "a file in the folder's place: status $status: $(cat "$work/out")"
status=0; env -i HOME="$home" PATH=/usr/bin:/bin "$prefix/bin/stage-launch" --veiw > "$work/out" 2>&1 || status=$?
[ "$status" = 2 ] && [ "$(wc -l < "$work/out")" = 1 ] || fail "an unknown option: status $status: $(cat "$work/out")"

[ $failures -eq 0 ] && echo "PASS" || echo "$failures failures"
exit $((failures > 0))
