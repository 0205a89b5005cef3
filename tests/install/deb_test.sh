#!/usr/bin/env bash
# The Debian package as a user gets it: packed twice to the same bytes, lintian-clean, its desktop
# entries and metainfo valid, then installed with apt-get into a clean debootstrap root, where
# the installed stage-check passes the installed data, man shows the page, bash completes an
# option and a folder, the launcher runs stage under Xvfb on the user's copy of the data (the
# log lands there), the user's changes survive the next start, and purge leaves no file behind.
# Usage: deb_test.sh BUILD_DIR   (as root: it makes a chroot; exit 77 = skipped otherwise)
set -uo pipefail
build=$(cd "$1" && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the package test installs into a chroot, which needs root"
    exit 77
fi

cache=$build/deb-root
work=$(mktemp -d "$build/deb-test.XXXXXX")
root=$work/root
failed=0
ok() { echo "ok - $*"; }
fail() { echo "FAIL - $*"; failed=1; }
cleanup() {
    mountpoint -q "$root/proc" 2>/dev/null && umount "$root/proc"
    # Nothing is mounted under the root any more; --one-file-system keeps it so if one were.
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root "$@"; }

# Packed twice, with every built file's time moved in between: the same bytes.
cpack_run() {
    cpack --config "$build/CPackConfig.cmake" -B "$1" > "$1.log" 2>&1 || { cat "$1.log"; return 1; }
}
cpack_run "$work/a" || { fail "cpack"; exit 1; }
find "$build/linux" -type f -exec touch {} +
touch "$build/stage" "$build/stage-check"
cpack_run "$work/b" || { fail "cpack, second time"; exit 1; }
deb=$(ls "$work"/a/stage_*_amd64.deb)
if cmp "$deb" "$work/b/$(basename "$deb")"; then ok "packed twice, the same bytes"; else fail "packed twice, different bytes"; fi

if lintian --fail-on warning "$deb" 2>&1 | grep -v '^running with root'; then :; fi
if lintian --fail-on warning "$deb" >/dev/null 2>&1; then ok "lintian --fail-on warning"; else fail "lintian"; fi

files=$work/files
dpkg-deb -x "$deb" "$files"
desktop=$(ls "$files"/usr/share/applications/*.desktop)
if desktop-file-validate $desktop; then ok "desktop-file-validate:" $(basename -a $desktop); else fail "desktop-file-validate"; fi
if appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml; then ok "appstreamcli validate"; else fail "appstreamcli validate"; fi
grep -q '^Files: usr/bin/stage-view' "$files/usr/share/doc/stage/copyright" && grep -q 'Dear ImGui' "$files/usr/share/doc/stage/copyright" &&
    grep -q 'nlohmann' "$files/usr/share/doc/stage/copyright" && grep -q 'stb_image' "$files/usr/share/doc/stage/copyright" &&
    ok "copyright names the code compiled in" || fail "copyright lacks a notice"

# The clean root: Debian's minimal base, made once and kept as a tarball (with the packages apt
# fetched) so that later runs only unpack it.
mkdir -p "$cache/archives"
if [ ! -f "$cache/root.tar" ]; then
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "making the clean root ($suite, minbase) with debootstrap"
    if ! debootstrap --variant=minbase "$suite" "$work/base" http://deb.debian.org/debian > "$work/debootstrap.log" 2>&1; then
        tail -5 "$work/debootstrap.log"
        fail "debootstrap"
        exit 1
    fi
    tar -C "$work/base" -cf "$cache/root.tar.new" . && mv "$cache/root.tar.new" "$cache/root.tar"
    rm -rf --one-file-system "$work/base"
fi
mkdir "$root"
tar -C "$root" -xf "$cache/root.tar"
mount -t proc proc "$root/proc"
cp "$cache"/archives/*.deb "$root/var/cache/apt/archives/" 2>/dev/null
cp "$deb" "$root/tmp/"
in_root apt-get update -qq > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update in the clean root"; exit 1; }
if in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >> "$work/apt.log" 2>&1; then
    ok "apt-get install ./$(basename "$deb") into a clean root"
else
    tail -20 "$work/apt.log"; fail "apt-get install"; exit 1
fi
in_root dpkg-query -L stage > "$work/package-files"
# The test's own tools, after the package: nothing of theirs can have met its dependencies.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb man-db bash-completion \
    >> "$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "installing the test's tools"; exit 1; }
cp -n "$root"/var/cache/apt/archives/*.deb "$cache/archives/" 2>/dev/null

out=$(in_root stage-check /usr/share/stage 2>&1); status=$?
[ $status -eq 0 ] && ok "installed stage-check passes the installed data: $out" || fail "stage-check /usr/share/stage: $status $out"
page=$(in_root man -P cat stage-check 2>&1)
echo "$page" | grep -q -- '--werror' && echo "$page" | grep -q '^NAME' && ok "man stage-check shows the page" || fail "man stage-check: $page"

# bash-completion loads the tool's completion by its name, as at a prompt.
cat > "$root/tmp/complete.sh" <<'SH'
source /usr/share/bash-completion/bash_completion
mkdir -p /tmp/comp/"my run folder" && cd /tmp/comp && touch not-a-folder.txt
complete_line() {  # words... : what completes the last one
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _completion_loader "$1"
    local fn; fn=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$fn" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}
echo "option: $(complete_line stage-check --wer)"
echo "folder: $(complete_line stage-check my)"
echo "record-dir: $(complete_line stage-record --dir m)"
echo "format: $(complete_line stage-check --format j)"
SH
comp=$(in_root bash /tmp/complete.sh 2>&1)
echo "$comp" | grep -qx 'option: --werror' && echo "$comp" | grep -qx 'folder: my run folder' &&
    echo "$comp" | grep -qx 'record-dir: my run folder' && echo "$comp" | grep -qx 'format: json' &&
    ok "bash completes an option, a folder and a value" || fail "bash completion: $comp"

# The launcher on a display: stage runs on the user's copy, its log lands there; a file the user
# changed is kept on the next start, and one the user removed stays removed.
cat > "$root/tmp/launch.sh" <<'SH'
export HOME=/tmp/home; mkdir -p $HOME
# A display number nobody holds, the host's servers included (they share the abstract
# sockets): Xvfb picks it and writes it once it listens. -noreset keeps it up between the runs.
rm -f /tmp/xvfb.display
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>/tmp/xvfb.display > /tmp/xvfb.log 2>&1 &
xvfb=$!
for i in $(seq 300); do [ -s /tmp/xvfb.display ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 /tmp/xvfb.display)
user=$HOME/.local/share/stage
run_once() {
    rm -f $user/debug.log
    stage-launch > /tmp/launch.out 2>&1 &
    local pid=$!
    for i in $(seq 600); do grep -q 'scripts loaded' $user/debug.log 2>/dev/null && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -TERM $pid; wait $pid; echo "exit: $?"
    sed 's/^/said: /' /tmp/launch.out
    tail -1 $user/debug.log | sed 's/^/last: /'
}
run_once
echo '# mine' >> $user/Scripts/scr_walk.txt
rm $user/PNG9/hk01_01.png
run_once
tail -1 $user/Scripts/scr_walk.txt | sed 's/^/walk: /'
[ -e $user/PNG9/hk01_01.png ] && echo "png: back" || echo "png: still removed"
ls /usr/share/stage | sed 's/^/packaged: /'
kill $xvfb
SH
launch=$(in_root timeout 120 bash /tmp/launch.sh 2>&1)
echo "$launch" | sed 's/^/  /'
[ "$(echo "$launch" | grep -c '^exit: 0$')" = 2 ] && [ "$(echo "$launch" | grep -c '^last: End of log.$')" = 2 ] &&
    echo "$launch" | grep -q '^said: stage-launch: copied 31 file(s) .* into /tmp/home/.local/share/stage$' &&
    echo "$launch" | grep -q '^said: stage-launch: stage runs on your folder /tmp/home/.local/share/stage ' &&
    ok "the launcher runs stage on the user's copy, and the log lands there" || fail "the launcher's runs"
echo "$launch" | grep -q '^said: stage-launch: kept your own version of: Scripts/scr_walk.txt$' &&
    echo "$launch" | grep -qx 'walk: # mine' && echo "$launch" | grep -qx 'png: still removed' &&
    ! echo "$launch" | grep -q '^packaged: debug.log' &&
    ok "the user's changes are kept, nothing is written to the packaged data" || fail "the user's changes"

in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq stage >> "$work/apt.log" 2>&1 || fail "apt-get purge"
left=""
while IFS= read -r f; do
    if [ -L "$root$f" ] || [ -f "$root$f" ]; then left="$left $f"; fi
done < "$work/package-files"
for d in /usr/share/stage /usr/share/doc/stage; do [ -e "$root$d" ] && left="$left $d"; done
[ -z "$left" ] && ok "apt-get purge leaves no file of the package" || fail "left after purge:$left"

[ $failed -eq 0 ] && echo "the package: all passed" || echo "the package: FAILED"
exit $failed
