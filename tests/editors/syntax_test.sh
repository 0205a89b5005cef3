#!/usr/bin/env bash
# The shared syntax cases through Vim's syntax file, stage-script-mode's font-lock and the TextMate
# grammar (read by vscode-textmate and vscode-oniguruma from npm): each gives every case's classes.
# Usage: syntax_test.sh vim|emacs|textmate SOURCE_DIR
set -euo pipefail
what=$1 SOURCE=$2
here=$SOURCE/tests/editors
cases=$here/syntax_cases.txt
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
case "$what" in
vim)
  command -v vim >/dev/null || { echo "SKIP: no vim"; exit 77; }
  timeout 60 vim -Nu NONE -i NONE -es --cmd "let g:out = '$WORK/got.txt' | let g:cases = '$cases'" \
    --cmd "set rtp^=$SOURCE/editors/vim" -S "$here/syntax_test.vim" </dev/null >/dev/null 2>&1
  ;;
emacs)
  command -v emacs >/dev/null || { echo "SKIP: no emacs"; exit 77; }
  STAGE_EDITORS="$SOURCE/editors" STAGE_CASES="$cases" timeout 60 emacs --batch -Q -l "$here/syntax_test.el" \
    >"$WORK/got.txt" 2>/dev/null
  ;;
textmate)
  [ -d "$here/textmate/node_modules/vscode-textmate" ] || { echo "SKIP: no vscode-textmate (npm ci in tests/editors/textmate)"; exit 77; }
  node "$here/textmate/grammar_test.mjs" "$SOURCE/editors/textmate/stage.tmLanguage.json" "$cases" >"$WORK/got.txt"
  ;;
esac
sed -n 's/^| //p' "$cases" >"$WORK/lines.txt"
sed -n 's/^= //p' "$cases" >"$WORK/want.txt"
if ! cmp -s "$WORK/want.txt" "$WORK/got.txt"; then
  echo "FAIL: $what's classes differ (line, wanted, got):"
  diff "$WORK/want.txt" "$WORK/got.txt" || true
  exit 1
fi
echo "$what: $(wc -l <"$WORK/want.txt") cases"
