-- stage's script files in Neovim 0.7 and later: stage-lsp through Neovim's own client, one
-- server for every script buffer (0.7 has no vim.lsp.start, so start_client and
-- buf_attach_client). K shows the hover, gd goes to the definition, CTRL-X CTRL-O completes,
-- and each line shows its first tick on the key timeline (g:stage_lsp_timeline, or the demo's).
if vim.g.stage_lsp == 0 or vim.g.stage_lsp == false then
  return
end
local command = vim.g.stage_lsp_command or 'stage-lsp'
if vim.fn.executable(command) ~= 1 then
  return
end

local state = package.loaded['stage_lsp_state'] or {}
package.loaded['stage_lsp_state'] = state

local client = state.client and vim.lsp.get_client_by_id(state.client)
if client == nil or client.is_stopped() then
  state.client = vim.lsp.start_client({
    name = 'stage-lsp',
    cmd = { command },
    root_dir = vim.fn.getcwd(),
    init_options = { timeline = vim.g.stage_lsp_timeline },
  })
end
if state.client == nil then
  return
end

local buffer = vim.api.nvim_get_current_buf()
vim.lsp.buf_attach_client(buffer, state.client)
vim.bo[buffer].omnifunc = 'v:lua.vim.lsp.omnifunc'
local map = function(keys, fn) vim.api.nvim_buf_set_keymap(buffer, 'n', keys, '', { callback = fn, silent = true }) end
map('K', vim.lsp.buf.hover)
map('gd', vim.lsp.buf.definition)
-- The code lens (each line's first tick on the timeline) is asked for when the buffer is
-- entered and after each change in normal mode.
vim.api.nvim_create_autocmd({ 'BufEnter', 'InsertLeave', 'TextChanged' }, {
  buffer = buffer,
  callback = function() vim.lsp.codelens.refresh() end,
})
