#!/usr/bin/env bash
# The tools' command lines as users meet them: every option of a tool's --help is in its man page
# and its bash completion; a folder that is missing, a file, or one holding none of Scripts/,
# Data/ and PNG9/ gets one line naming it and exit status 2 in every tool; -h gives the help; a
# mistyped option names the right one; stage-check checks several folders with a summary line
# each and exits with the worst status.
# Usage: cli_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/stage-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --- Every option in the help, the man page and the completion ---
tools=()
for completion in "$build"/linux/completions/*; do
    case $completion in *.help) continue ;; esac
    tools+=("$(basename "$completion")")
done
[ ${#tools[@]} -ge 5 ] || fail "only ${#tools[@]} completions in $build/linux/completions"
for tool in "${tools[@]}"; do
    if [ "$tool" = stage-launch ]; then bin=$build/linux/stage-launch; else bin=$build/$tool; fi
    help=$("$bin" --help) || fail "$tool --help exits with $?"
    [ "$("$bin" -h)" = "$help" ] || fail "$tool -h is not its --help"
    man=$(zcat "$build/linux/man/$tool.1.gz" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
    completion=$(cat "$build/linux/completions/$tool")
    options=$(grep -oE -- '(^|[ [(])--[a-z][a-z0-9-]*' <<<"$help" | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
    [ -n "$options" ] || fail "$tool: no options in its --help"
    for option in $options; do
        grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$man" || fail "$tool: $option is in --help, not in the man page"
        grep -qE -- "[\" ]$option[\" )]" <<<"$completion" || fail "$tool: $option is in --help, not in the completion"
    done
    echo "$tool: $(wc -w <<<"$options") options in the help, the man page and the completion"
done

# --- A folder the tool cannot use: one line, exit status 2, nothing on stdout ---
mkdir -p "$work/empty" "$work/out"
touch "$work/a file"
missing="$work/no such folder"
pic=$src/assets/PNG9/hk01_01.png
# Each row: the folders it refuses (missing, file, empty), then the command with @ for the folder.
rows=(
    "mfe|stage-check @"
    "mfe|stage-check $src/assets @"
    "mfe|stage-record --dir @ --ticks 1"
    "mfe|stage-record --dir @ --ticks 1 --png $work/out/frames"
    "mfe|stage-frames export --from @ --sheet $work/out/sheet.png"
    "mfe|stage-frames contact --from @ $work/out/contact.png"
    "mfe|stage-frames import --into @ $pic"
)
[ -x "$build/stage-view" ] && rows+=("mfe|stage-view @")
for row in "${rows[@]}"; do
    kinds=${row%%|*}
    command=${row#*|}
    for kind in m f e; do
        [[ $kinds == *$kind* ]] || continue
        case $kind in m) dir=$missing ;; f) dir="$work/a file" ;; e) dir=$work/empty ;; esac
        read -r -a words <<<"${command//@/__DIR__}"
        for i in "${!words[@]}"; do [ "${words[$i]}" = __DIR__ ] && words[$i]=$dir; done
        words[0]=$build/${words[0]}
        status=0
        env -u DISPLAY -u WAYLAND_DISPLAY "${words[@]}" >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
        label="${command//@/<$kind>}"
        [ "$status" = 2 ] || fail "$label: exit status $status; stderr: $(cat "$work/stderr")"
        [ "$(wc -l <"$work/stderr")" = 1 ] || fail "$label: stderr is not one line: $(head -c 300 "$work/stderr")"
        grep -qF -- "$dir" "$work/stderr" || fail "$label: the line does not name the folder: $(cat "$work/stderr")"
        case $command in "stage-check $src/assets @") ;; *)
            [ ! -s "$work/stdout" ] || fail "$label: stdout: $(head -c 300 "$work/stdout")" ;;
        esac
        [ -z "$(ls -A "$work/out")" ] || fail "$label: wrote $(ls "$work/out")"
        [ -z "$(ls -A "$work/empty")" ] || fail "$label: wrote into the folder: $(ls "$work/empty")"
    done
done
echo "the wrong-folder table: ${#rows[@]} rows"

# --- A mistyped option names the right one ---
typos=(
    "stage-check --werorr|--werror"
    "stage-check -werror|--werror"
    "stage-check --fromat json|--format"
    "stage-record --tick 3|--ticks"
    "stage-record --trcae x.csv|--trace"
    "stage-frames export --form d|--from"
    "stage-frames --verison|--version"
)
[ -x "$build/stage-view" ] && typos+=("stage-view --pasued|--paused")
typos+=("stage-lsp --stdoi|--stdio" "stage-assetgen --icno x|--icon")
for row in "${typos[@]}"; do
    read -r -a words <<<"${row%%|*}"
    want=${row#*|}
    status=0
    err=$(cd "$work" && env -u DISPLAY "$build/${words[0]}" "${words[@]:1}" 2>&1 >/dev/null </dev/null) || status=$?
    [ "$status" = 2 ] || fail "${row%%|*}: exit status $status"
    grep -qF -- "did you mean $want?" <<<"$err" || fail "${row%%|*}: names no $want: $err"
done
status=0
err=$("$build/linux/stage-launch" --veiw 2>&1) || status=$?
[ "$status" = 2 ] && grep -qF "did you mean --view?" <<<"$err" || fail "stage-launch --veiw: $status: $err"
err=$("$build/stage-check" --zzzz 2>&1)
grep -q "did you mean" <<<"$err" && fail "stage-check --zzzz guesses: $err"

# --- stage-check DIR...: a summary line a folder, the worst exit status ---
cp -r "$src/assets" "$work/good"
cp -r "$src/assets" "$work/bad"
printf '1,2\n' > "$work/bad/Scripts/scr_idle.txt"   # operation 0: an error
status=0
out=$(cd "$work" && "$build/stage-check" good bad 2>"$work/stderr") || status=$?
[ "$status" = 1 ] || fail "stage-check good bad: exit status $status, not 1"
grep -qx 'good: 0 errors, 0 warnings in 3 scripts and 27 frames' <<<"$out" || fail "no summary line for good: $out"
grep -qE '^bad: [1-9][0-9]* errors?, ' <<<"$out" || fail "no summary line for bad: $out"
grep -q '^bad/Scripts/scr_idle.txt:1:1: error: ' <<<"$out" || fail "bad's findings are not named with the folder: $out"
status=0
(cd "$work" && "$build/stage-check" good bad empty >/dev/null 2>"$work/stderr") || status=$?
[ "$status" = 2 ] || fail "stage-check good bad empty: exit status $status, not 2"
status=0
json=$(cd "$work" && "$build/stage-check" --format json good empty bad 2>/dev/null) || status=$?
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert [x["folder"] for x in d] == ["good", "bad"], d' "$json" ||
    fail "stage-check --format json good empty bad: not an array of good and bad: $json"

[ $failures -eq 0 ] && echo "PASS" || echo "$failures failures"
exit $((failures > 0))
