#!/usr/bin/env bash
# The Windows zip as a user unpacks it: its name carries the project's version; it holds stage/
# with stage.exe, stage-check.exe, README.txt, THIRD-PARTY-NOTICES.txt and the program's data,
# nothing else; both texts and the scripts have CR LF line ends; the notices hold SOIL's (from
# the sources the build used), the mingw-w64 runtime's (from the toolchain's copyright file),
# zlib's and the GCC runtime library exception; README.txt holds the keys, how to start the
# program and stage-check.exe, and the script and frame reference of the docs, line for line.
# Both programs carry the icon (the committed windows/stage.ico, 16 to 256 px), version
# information with the version and LICENSE's copyright and holder, and the manifest (per-monitor
# DPI awareness, UTF-8 code page, supported Windows versions), and no symbols or debug
# information (objdump, wrestool, icotool). With BENCH_HTML (the web build's stage-bench.html) the
# zip holds it too, as it is, and README.txt says how to use it.
# Usage: package_test.sh ZIP VERSION SOURCE_DIR SOIL_NOTICE_DIR MINGW_COPYRIGHT ZLIB_COPYRIGHT OBJDUMP [BENCH_HTML]
ZIP=$1
VERSION=$2
SOURCE_DIR=$3
SOIL_DIR=$4
MINGW_COPYRIGHT=$5
ZLIB_COPYRIGHT=$6
OBJDUMP=$7
BENCH_HTML=${8:-}
source "$(dirname "$0")/../window/xvfb_lib.sh"

[ "$(basename "$ZIP")" = "stage-$VERSION-windows.zip" ] || fail "the zip is called $(basename "$ZIP")"
(cd "$WORK" && cmake -E tar xf "$ZIP") || fail "cannot unpack $ZIP"
RUN=$WORK/stage

want=$( (cd "$SOURCE_DIR/assets" && find . -type f
         printf './%s\n' stage.exe stage-check.exe README.txt THIRD-PARTY-NOTICES.txt
         [ -n "$BENCH_HTML" ] && echo ./stage-bench.html) | sort)
got=$(cd "$WORK" && find . -type f | sed 's|^\./stage/|./|' | sort)
[ "$got" = "$want" ] || fail "the zip holds: $(diff <(echo "$want") <(echo "$got"))"
echo "zip: $(du -b "$ZIP" | cut -f1) bytes, $(echo "$got" | wc -l) files"

# crlf_only FILE: every line ends with CR LF, the last one too.
crlf_only() {
    [ -s "$1" ] && [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || return 1
    [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ]
}
# has_line LINE FILE, has_text TEXT FILE: FILE (read with LF line ends) has it.
plain() { tr -d '\r' <"$1" >"$WORK/plain.txt"; }
has_line() { plain "$2"; grep -qxF -- "$1" "$WORK/plain.txt" || fail "$(basename "$2") lacks the line: $1"; }
has_text() { plain "$2"; grep -qF -- "$1" "$WORK/plain.txt" || fail "$(basename "$2") lacks: $1"; }

# The scripts, as a Windows editor saves them: CR LF, otherwise the bytes of assets/.
for script in "$SOURCE_DIR"/assets/Scripts/*.txt; do
    name=Scripts/$(basename "$script")
    crlf_only "$RUN/$name" || fail "$name has other line ends than CR LF"
    cmp -s <(tr -d '\r' <"$RUN/$name") "$script" || fail "$name is not assets/$name with CR LF"
done
echo "Scripts: CR LF"

# The notices.
NOTICES=$RUN/THIRD-PARTY-NOTICES.txt
crlf_only "$NOTICES" || fail "THIRD-PARTY-NOTICES.txt has other line ends than CR LF"
# Each SOIL source's header comment whole, line for line, and the MIT licence's text after the
# one that names it.
for src in SOIL.c image_DXT.c image_helper.c stb_image_aug.c; do
    has_line "$src:" "$NOTICES"
    while IFS= read -r line; do
        has_line "    $line" "$NOTICES"
    done < <(tr -d '\r' <"$SOIL_DIR/$src" | awk 'NR == 1 {sub(/^[ \t]*\/\*/, "")} /\*\// {exit} {print}' |
             sed -E 's/^[ \t]+//; s/[ \t]+$//' | grep -v '^$')
done
has_line "    The MIT licence it names:" "$NOTICES"
has_line "    The above copyright notice and this permission notice shall be included in all copies or" "$NOTICES"
for line in "Public Domain" "public domain" "MIT license" \
            "stbi-1.16 - public domain JPEG/PNG reader - http://nothings.org/stb_image.c"; do
    has_line "    $line" "$NOTICES"
done
# The copyright file's first paragraph for all files, and the runtime's, line for line.
while IFS= read -r line; do
    has_line "$line" "$NOTICES"
done < <(awk 'BEGIN {RS = ""} /^Files: \*\n/ || /^Files: mingw-w64-crt\/crt/ {print}' "$MINGW_COPYRIGHT"
         awk 'BEGIN {RS = ""} /^Files: \*\n/ || /^License: Zlib\n/ {print}' "$ZLIB_COPYRIGHT")
has_text "GCC Runtime Library Exception, version 3.1" "$NOTICES"
echo "THIRD-PARTY-NOTICES.txt: CR LF, $(wc -l <"$NOTICES") lines, SOIL, mingw-w64 runtime, zlib, GCC exception"

# The guide.
README=$RUN/README.txt
crlf_only "$README" || fail "README.txt has other line ends than CR LF"
[ "$(head -c 3 "$README" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt does not start with UTF-8's byte-order mark"
has_text "stage $VERSION for Windows" "$README"
for text in "must start in its own folder" "debug.log" "stage-check.exe mydata" "--format json" \
            "0 (top)     A     D" "1 (middle)  ←     →" "2 (bottom)  J     L" "Escape" \
            "THIRD-PARTY-NOTICES.txt" '"Extract All..."' '"Start in"' '"Create shortcut"' \
            "Copy stage.exe into your folder" 'stage-check.exe "C:\Users\you\Documents\my data"' \
            "stage-check.exe /?" "waits for a key before its window closes" "xcopy /e /i Scripts"; do
    has_text "$text" "$README"
done
# Windows' words only: no single-quoted paths, no forward-slash paths, no Linux commands.
plain "$README"
! grep -nE "(^| )(cp|mv|ls|cat|sudo|apt-get) |'[A-Za-z.]*/|build/|\./stage|~/" "$WORK/plain.txt" ||
    fail "README.txt has Linux words (above)"
# Every prose line of the docs' reference, without its Markdown marks, is a line of README.txt.
lines=0
while IFS= read -r line; do
    has_line "$line" "$README"
    lines=$((lines + 1))
done < <(awk '/^## Script files/ {m = 1} /^## Previewing/ {m = 0} m' "$SOURCE_DIR/docs/scripts-and-frames.md" |
         grep -v -e '^|' -e '^#' -e '^```' -e '^<!--' -e '^$' | sed 's/`//g; s/\*\*//g')
[ "$lines" -ge 20 ] || fail "only $lines lines of reference found in the docs"
has_text "15          step" "$README"
echo "README.txt: CR LF, $lines reference lines of the docs, the keys, the start, stage-check.exe"

# The bench in one file, as the web build made it, and README.txt's part on it (or none of it).
if [ -n "$BENCH_HTML" ]; then
    cmp -s "$RUN/stage-bench.html" "$BENCH_HTML" || fail "stage-bench.html is not the web build's $BENCH_HTML"
    for text in "The bench in a browser: stage-bench.html" "Double-click it" "no server and no network" \
                'click "a folder"' '"open a folder"' '"Back to the shipped data"' "drag it from Explorer onto the page"; do
        has_text "$text" "$README"
    done
    echo "stage-bench.html: the web build's, $(du -b "$BENCH_HTML" | cut -f1) bytes; README.txt says how to use it"
else
    plain "$README"
    ! grep -q "stage-bench" "$WORK/plain.txt" || fail "README.txt names stage-bench.html, which the zip does not hold"
fi

# The programs' resources and symbols.
for exe in stage stage-check; do
    file=$RUN/$exe.exe
    wrestool -x -t14 "$file" >"$WORK/$exe.ico" 2>"$WORK/wrestool.err" || fail "$exe.exe has no icon: $(cat "$WORK/wrestool.err")"
    sizes=$(icotool -l "$WORK/$exe.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | tr '\n' ' ')
    [ "$sizes" = "16 24 32 48 64 128 256 " ] || fail "$exe.exe's icon sizes: $sizes"
    rm -rf "$WORK/icon-made" "$WORK/icon-committed"
    mkdir -p "$WORK/icon-made" "$WORK/icon-committed"
    icotool -x -o "$WORK/icon-made" "$WORK/$exe.ico"
    icotool -x -o "$WORK/icon-committed" "$SOURCE_DIR/windows/stage.ico"
    for n in 1 2 3 4 5 6 7; do
        cmp -s "$WORK"/icon-made/*_"$n"_*.png "$WORK"/icon-committed/*_"$n"_*.png ||
            fail "$exe.exe's icon picture $n differs from windows/stage.ico's"
    done
    info=$(wrestool -x --raw -t16 "$file" | tr -d '\000' | strings)
    copyright=$(grep -m1 '^Copyright (c) ' "$SOURCE_DIR/LICENSE")
    for pair in "ProductNamestage" "ProductVersion$VERSION" "FileVersion$VERSION" "OriginalFilename$exe.exe" \
                "CompanyName${copyright#Copyright (c) * }" "LegalCopyright$copyright (MIT licence)"; do
        grep -q "^$pair" <<<"$info" || fail "$exe.exe's version information lacks $pair: $info"
    done
    wrestool -x --raw -t24 -n1 "$file" >"$WORK/$exe.manifest"
    xmllint --noout "$WORK/$exe.manifest" || fail "$exe.exe's manifest is not well-formed XML"
    for text in '>PerMonitorV2, PerMonitor</dpiAwareness>' '>true/pm</dpiAware>' '>UTF-8</activeCodePage>' \
                '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
                '<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>'; do
        grep -qF "$text" "$WORK/$exe.manifest" || fail "$exe.exe's manifest lacks $text"
    done
    sections=$("$OBJDUMP" -h "$file") || fail "objdump -h $exe.exe"
    symbols=$("$OBJDUMP" -t "$file") || fail "objdump -t $exe.exe"
    ! grep -q '\.debug' <<<"$sections" || fail "$exe.exe carries debug information"
    grep -qx 'no symbols' <<<"$symbols" || fail "$exe.exe carries a symbol table"
    echo "$exe.exe: $(du -b "$file" | cut -f1) bytes; icon 16-256 px, version $VERSION, manifest, stripped"
done
echo "PASS"
