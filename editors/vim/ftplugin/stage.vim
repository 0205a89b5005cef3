" stage's script files in Vim and Neovim: no comment syntax (the format has none, and a line
" turned into a comment is a broken step), :make through stage-check, and in Vim 9 the small
" LSP client of autoload/stage_lsp.vim (Neovim starts its own client in ftplugin/stage.lua).
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal commentstring= comments=
compiler stage-check
let b:undo_ftplugin = 'setlocal commentstring< comments< makeprg< errorformat<'

if !has('nvim') && has('vim9script') && has('job') && get(g:, 'stage_lsp', 1) && executable(get(g:, 'stage_lsp_command', 'stage-lsp'))
  call stage_lsp#Start()
endif
