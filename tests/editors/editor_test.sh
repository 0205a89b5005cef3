#!/usr/bin/env bash
# The real editors, headless, with nothing but their own clients and the shipped editor files:
# Neovim's LSP client, Vim 9's channels in lsp mode through editors/vim, Emacs's eglot and
# compilation mode through editors/emacs. Each editor writes what it saw, line by line; the
# lines must be these.
# Usage: editor_test.sh nvim|vim|emacs BUILD_DIR SOURCE_DIR
set -euo pipefail
editor=$1 BUILD=$2 SOURCE=$3
command -v "$editor" >/dev/null || { echo "SKIP: no $editor"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; echo "--- what $editor saw:"; cat "$WORK/out.txt" 2>/dev/null; exit 1; }

# A folder to edit, and a broken one beside it for the compiler.
cp -r "$SOURCE/assets" "$WORK/mydata"
cp -r "$SOURCE/assets" "$WORK/broken"
printf '1O2,1\n102, 15\n# a comment\n' >"$WORK/broken/Scripts/scr_idle.txt"
export PATH="$BUILD:$PATH"
cd "$WORK"
checked=$(stage-check --format json broken || true)
findings=$(python3 -c 'import json, sys; print(len(json.load(sys.stdin)["findings"]))' <<<"$checked")
errors=$(python3 -c 'import json, sys; print(json.load(sys.stdin)["errors"])' <<<"$checked")

case "$editor" in
nvim)
  timeout 60 nvim --headless -u NONE -i NONE --cmd "let g:out = '$WORK/out.txt'" \
    --cmd "set rtp^=$SOURCE/editors/vim" -c "luafile $SOURCE/tests/editors/nvim_test.lua" >/dev/null 2>&1 ||
    fail "nvim ended with status $?"
  # The frame the hover names is a frame file of the folder, and the definition opens it.
  frame=$(sed -n 's/^hover //p' "$WORK/out.txt")
  [ -f "mydata/$frame" ] || fail "the hover names no frame file of the folder: $frame"
  expected="filetype stage commentstring \"\"
attached true
diagnostic 1:2 severity 1 letter-in-code
action replace 'O' with '0' line 1 $(head -1 mydata/Scripts/scr_walk.txt)
cleared true
hover $frame
completion set frame 102 add posX 211
definition $(basename "$frame")"
  ;;
vim)
  timeout 60 vim -Nu NONE -i NONE -es --cmd "let g:out = '$WORK/out.txt'" --cmd "set rtp^=$SOURCE/editors/vim" \
    -S "$SOURCE/tests/editors/vim_test.vim" >/dev/null 2>&1 </dev/null || fail "vim ended with status $?"
  # Every finding of the broken folder, errors as errors, each opening its file.
  entries=$( (stage-check broken || true) | sed -n 's/^\([^ :]*\):\([0-9]*\):\([0-9]*\): \(.\).*/entry \1:\2:\3 \4 1/p; s/^\([^ :]*\): \(.\).*/entry \1:0:0 \2 1/p')
  expected="filetype stage commentstring \"\"
diagnostic 1:2 E letter-in-code
loclist 1 sign 1
hover names the frame
quickfix $findings
$entries
opens broken/Scripts/scr_idle.txt 1"
  [ "$(grep -c '^entry .* e 1$' "$WORK/out.txt")" = "$errors" ] || fail "not every error is an error in the quickfix list"
  ;;
emacs)
  STAGE_EDITORS="$SOURCE/editors" STAGE_TEST_OUT="$WORK/out.txt" timeout 60 \
    emacs --batch -l "$SOURCE/tests/editors/emacs_test.el" >/dev/null 2>&1 || fail "emacs ended with status $?"
  expected="mode stage-script-mode comment-start nil
connected yes
flymake line 1 eglot-error
compilation $errors errors
compile broken/Scripts/scr_idle.txt:1:2
compile broken/Scripts/scr_idle.txt:2:5"
  ;;
esac
[ "$(cat "$WORK/out.txt")" = "$expected" ] || fail "$(diff <(echo "$expected") "$WORK/out.txt")"
echo "$editor: $(head -c 200 <<<"$("$editor" --version 2>/dev/null | head -1)")"
