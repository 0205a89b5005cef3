#!/usr/bin/env bash
# The README and the pages under docs/ against the program: every relative link and picture
# resolves (and its #anchor is a heading of the page), every option a tool's page names is in
# that tool's --help, the register table names the trace's columns, and the README's start for
# authors (and the frames page's path from an editor) runs as shown.
# Usage: docs_test.sh SOURCE_DIR STAGE_RECORD STAGE_CHECK STAGE_ASSETGEN [STAGE_VIEW]; STAGE_FRAMES
# in the environment names build/stage-frames when it is built, STAGE_LAUNCH the launcher.
set -euo pipefail
SRC=$1
RECORD=$(realpath "$2")
CHECK=$(realpath "$3")
ASSETGEN=$(realpath "$4")
VIEW=${5:-}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/stage-docs.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A heading's anchor as GitHub makes it: lower case, punctuation dropped, spaces as hyphens.
anchors() { grep -E '^#+ ' "$1" | sed -E 's/^#+ //' | tr '[:upper:]' '[:lower:]' |
            sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'; }

pages=("$SRC/README.md" "$SRC"/docs/*.md)
for page in "${pages[@]}"; do
    dir=$(dirname "$page")
    # Links outside code: ](target) with no scheme.
    while IFS= read -r target; do
        case $target in http://* | https://* | mailto:*) continue ;; esac
        file=${target%%#*}
        anchor=""
        [[ $target == *"#"* ]] && anchor=${target#*#}
        if [ -n "$file" ]; then path="$dir/$file"; else path="$page"; fi
        if [ ! -e "$path" ]; then
            fail "${page#"$SRC"/}: $target: no such file"
        elif [ -n "$anchor" ] && ! anchors "$path" | grep -qxF -- "$anchor"; then
            fail "${page#"$SRC"/}: $target: no such heading in ${path#"$SRC"/}"
        fi
    done < <(sed '/^```/,/^```/d' "$page" | grep -oE '\]\([^) ]+\)' | sed -E 's/^\]\((.*)\)$/\1/')
done

# Every option the pages name is one a tool takes (those of cmake, ctest and the editors aside),
# and a command line of a tool, in a code block or in backticks, uses only that tool's options.
declare -A HELP=([stage-record]="$("$RECORD" --help)" [stage-check]="$("$CHECK" --help)"
                 [stage-assetgen]="$("$ASSETGEN" --help)" [run]="$(bash "$SRC/run" --help)")
if [ -n "$VIEW" ]; then HELP[stage-view]="$("$VIEW" --help)"; fi
FRAMES=${STAGE_FRAMES:-}
if [ -n "$FRAMES" ]; then HELP[stage-frames]="$("$FRAMES" --help)"; fi
if [ -n "${STAGE_LAUNCH:-}" ]; then HELP[stage-launch]="$("$STAGE_LAUNCH" --help)"; fi
listed() { grep -qE -- "(^|[^a-z-])$2([^a-z-]|\$)" <<<"${HELP[$1]}"; }
for page in "${pages[@]}"; do
    name=${page#"$SRC"/}
    for option in $(sed -E 's/(c(make|test)|nvim|vim|emacs) [^`]*//g' "$page" | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
        known=no
        for tool in "${!HELP[@]}"; do if listed "$tool" "$option"; then known=yes; fi; done
        [ "$known" = yes ] || fail "$name names $option, which no tool's --help lists"
    done
    while IFS= read -r command; do
        tool=$(grep -oE '^build/stage-[a-z]+' <<<"$command")
        tool=${tool#build/}
        [ -n "${HELP[$tool]+set}" ] || continue
        for option in $(grep -oE -- '--[a-z][a-z-]+' <<<"${command%%#*}"); do
            listed "$tool" "$option" || fail "$name: $command: $tool takes no $option"
        done
    done < <(grep -oE 'build/stage-(record|check|view|frames)[^`]*' "$page")
done

# The register table's names are the trace's column names, in the same order.
mkdir -p "$WORK/run"
cp -r "$SRC/assets/." "$WORK/run/"
"$RECORD" --dir "$WORK/run" --ticks 1 --trace "$WORK/regs.csv" >/dev/null
traced=$(head -n 1 "$WORK/regs.csv" | tr ',' '\n' | grep -vxE 'tick|obj|r[0-9]+' | paste -sd ' ')
tabled=$(grep -E '^\| [0-9, ]+ \| `' "$SRC/docs/scripts-and-frames.md" | cut -d '|' -f 3 |
         grep -oE '`[A-Za-z]+`' | tr -d '`' | paste -sd ' ')
[ "$traced" = "$tabled" ] || fail "register table: '$tabled'; trace columns: '$traced'"

# The README's start for authors, in a fresh folder with the source's assets/ and the built
# tools; the editor is a no-op. stage-view needs a window: tests/view runs it on a folder.
mkdir -p "$WORK/start/build"
cp -r "$SRC/assets" "$WORK/start/assets"
ln -s "$RECORD" "$WORK/start/build/stage-record"
ln -s "$CHECK" "$WORK/start/build/stage-check"
block=$(sed -n '/<!-- start: commands -->/,/^```$/p' "$SRC/README.md" | sed '1,2d;$d')
[ -n "$block" ] || fail "README.md: no start block after <!-- start: commands -->"
grep -q 'build/stage-view mydata' <<<"$block" || fail "README.md: the start block does not open stage-view"
(cd "$WORK/start" && EDITOR=true bash -euo pipefail -c "$(grep -v '^build/stage-view ' <<<"$block")") \
    >"$WORK/start.out" 2>&1 || fail "README.md's start block: $(cat "$WORK/start.out")"
for made in mydata/debug.log preview.gif regs.csv; do
    [ -s "$WORK/start/$made" ] || fail "README.md's start block made no $made"
done

# The frames page's path from an editor, the editing left out: export, import back, contact
# sheet, check. The folder checks clean and its frames are the shipped ones again.
if [ -n "$FRAMES" ]; then
    mkdir -p "$WORK/frames/build"
    cp -r "$SRC/assets" "$WORK/frames/assets"
    ln -s "$(realpath "$FRAMES")" "$WORK/frames/build/stage-frames"
    ln -s "$CHECK" "$WORK/frames/build/stage-check"
    block=$(sed -n '/<!-- start: frames -->/,/^```$/p' "$SRC/docs/stage-frames.md" | sed '1,2d;$d')
    [ -n "$block" ] || fail "docs/stage-frames.md: no block after <!-- start: frames -->"
    (cd "$WORK/frames" && bash -euo pipefail -c "$(grep -v '^build/stage-view ' <<<"$block")") \
        >"$WORK/frames.out" 2>&1 || fail "docs/stage-frames.md's path: $(cat "$WORK/frames.out")"
    [ -s "$WORK/frames/contact.png" ] || fail "docs/stage-frames.md's path made no contact.png"
    diff -r "$SRC/assets/Data" "$WORK/frames/mydata/Data" >/dev/null ||
        fail "docs/stage-frames.md's path: export then import changed the frames"
fi

[ "$failures" = 0 ] || exit 1
echo "PASS"
