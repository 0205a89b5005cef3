#!/usr/bin/env bash
# Neovim in a real terminal (xterm under Xvfb: headless Neovim draws nothing) with the shipped
# files: a mistake typed into an unsaved buffer shows its diagnostic, and the window is taken as
# the screenshot of docs/editors.md (written there with STAGE_UPDATE_DOCS=1).
# Usage: nvim_screen_test.sh BUILD_DIR SOURCE_DIR
BUILD=$1 SOURCE=$2
source "$SOURCE/tests/window/xvfb_lib.sh"
for p in nvim xterm import; do command -v "$p" >/dev/null || { echo "SKIP: no $p"; exit 77; }; done
start_xvfb
export PATH="$BUILD:$PATH"
cp -r "$SOURCE/assets" "$WORK/mydata"
MARK=$WORK/diagnosed

# The O typed for the zero of 105 on the first line, once the server is attached; the mark file
# is written when the diagnostic has arrived.
cat >"$WORK/type.lua" <<LUA
vim.api.nvim_create_autocmd('DiagnosticChanged', { callback = function()
  for _, d in ipairs(vim.diagnostic.get(0)) do
    if d.code == 'letter-in-code' then vim.fn.writefile({ 'ready' }, '$MARK') end
  end
end })
vim.wait(10000, function() return next(vim.lsp.buf_get_clients(0)) ~= nil end, 5)
vim.api.nvim_buf_set_text(0, 0, 1, 0, 2, { 'O' })
vim.api.nvim_win_set_cursor(0, { 1, 1 })
LUA
start_program "$WORK/xterm.out" "$WORK" xterm -geometry 92x16 -fa 'DejaVu Sans Mono' -fs 11 -bg black -fg grey90 \
    -e nvim -u NONE -i NONE --cmd "set rtp^=$SOURCE/editors/vim" --cmd 'filetype plugin on' --cmd 'syntax on' \
    --cmd 'set termguicolors signcolumn=yes number' -c "luafile $WORK/type.lua" mydata/Scripts/scr_walk.txt
XTERM_PID=$PROGRAM_PID
wait_for_window "$XTERM_PID" 30
wait_until 20 test -s "$MARK" || fail "no diagnostic arrived"

# The diagnostic is drawn once the window holds its red (Neovim's DiagnosticError, #ff0000 or near).
red_pixels() {
    import -window "$WINDOW" "$WORK/shot.png" 2>/dev/null &&
        [ "$(convert "$WORK/shot.png" -fx '(r>0.8 && g<0.3 && b<0.3) ? 1 : 0' -format '%[fx:mean*w*h]' info:)" != 0 ]
}
wait_until 20 red_pixels || fail "the diagnostic is never drawn"
echo "screenshot: $(identify -format '%wx%h' "$WORK/shot.png")"
if [ "${STAGE_UPDATE_DOCS:-0}" = 1 ]; then
    convert "$WORK/shot.png" -strip "$SOURCE/docs/editors-neovim.png"
fi
[ -f "$SOURCE/docs/editors-neovim.png" ] || fail "docs/editors-neovim.png is missing: run with STAGE_UPDATE_DOCS=1"
[ "$(identify -format '%wx%h' "$SOURCE/docs/editors-neovim.png")" = "$(identify -format '%wx%h' "$WORK/shot.png")" ] ||
    fail "docs/editors-neovim.png is not the size of the terminal the test shows"
