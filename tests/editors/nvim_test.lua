-- Neovim (headless) with the shipped files only and its own LSP client: a mistake typed into an
-- unsaved buffer gets its diagnostic, the code action mends it and that clears it; hover on a
-- frame step names the frame, definition on a frame number opens its TGA, completion offers the
-- registers. Each result is one line of the file in vim.g.out.
local out = {}
local function say(line)
  table.insert(out, line)
  vim.fn.writefile(out, vim.g.out)
end
local function wait(cond) return vim.wait(10000, cond, 5) end

vim.cmd('filetype plugin on')
vim.cmd('edit mydata/Scripts/scr_walk.txt')
local buf = vim.api.nvim_get_current_buf()
say('filetype ' .. vim.bo.filetype .. ' commentstring "' .. vim.bo.commentstring .. '"')
local attached = wait(function()
  local c = vim.lsp.buf_get_clients(buf)
  return next(c) ~= nil and c[next(c)].initialized
end)
say('attached ' .. tostring(attached))

local function letter()
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    if d.code == 'letter-in-code' then return d end
  end
end
-- The O typed for the zero of 105 on line 1, unsaved: an incremental change.
vim.api.nvim_buf_set_text(buf, 0, 1, 0, 2, { 'O' })
if wait(function() return letter() ~= nil end) then
  local d = letter()
  say(string.format('diagnostic %d:%d severity %d %s', d.lnum + 1, d.col + 1, d.severity, d.code))
else
  say('no diagnostic')
end

-- The quick fix, applied as the client applies it, mends it.
local params = vim.lsp.util.make_range_params()
params.range = { start = { line = 0, character = 0 }, ['end'] = { line = 0, character = 0 } }
params.context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, 0) }
local answers = vim.lsp.buf_request_sync(buf, 'textDocument/codeAction', params, 10000) or {}
local action
for _, a in pairs(answers) do action = a.result and a.result[1] end
if action then
  vim.lsp.util.apply_workspace_edit(action.edit, 'utf-16')
  say('action ' .. action.title .. ' line 1 ' .. vim.api.nvim_buf_get_lines(buf, 0, 1, true)[1])
  say('cleared ' .. tostring(wait(function() return letter() == nil end)))
else
  say('no code action')
end

-- Hover and completion on the first frame step.
local frameLine
for i, l in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, true)) do
  if not frameLine and l:match('^102,') then frameLine = i end
end
vim.api.nvim_win_set_cursor(0, { frameLine, 5 })
answers = vim.lsp.buf_request_sync(buf, 'textDocument/hover', vim.lsp.util.make_position_params(), 10000) or {}
for _, a in pairs(answers) do
  local text = a.result and a.result.contents.value or ''
  say('hover ' .. (text:match('(Data/hk%d%d_%d%d%.tga), loads') or text))
end
vim.api.nvim_win_set_cursor(0, { frameLine, 0 })
answers = vim.lsp.buf_request_sync(buf, 'textDocument/completion', vim.lsp.util.make_position_params(), 10000) or {}
for _, a in pairs(answers) do
  local details = {}
  for _, item in ipairs(a.result and a.result.items or {}) do details[item.detail] = item.label end
  say('completion set frame ' .. tostring(details['set frame']) .. ' add posX ' .. tostring(details['add posX']))
end

-- Definition on the frame number opens its TGA.
vim.api.nvim_win_set_cursor(0, { frameLine, 5 })
vim.lsp.buf.definition()
if wait(function() return vim.api.nvim_buf_get_name(0):match('%.tga$') ~= nil end) then
  say('definition ' .. vim.fn.fnamemodify(vim.api.nvim_buf_get_name(0), ':t'))
else
  say('no definition')
end
vim.cmd('qa!')
