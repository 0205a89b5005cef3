" Vim 9 with the shipped files only: the LSP client's diagnostic for a mistake typed into an
" unsaved buffer, then :make through the compiler file from the folder's parent.
" Run as: vim -Nu NONE -i NONE -es --cmd 'let g:out = "OUT"' --cmd 'set rtp^=EDITORS/vim' -S vim_test.vim
filetype plugin on
syntax on
let s:lines = []
function s:Say(line)
  call add(s:lines, a:line)
  call writefile(s:lines, g:out)
endfunction
function s:WaitFor(cond, ms)
  let start = reltime()
  while !eval(a:cond) && reltimefloat(reltime(start)) * 1000 < a:ms
    sleep 5m
  endwhile
  return eval(a:cond)
endfunction

edit mydata/Scripts/scr_walk.txt
call s:Say('filetype ' . &filetype . ' commentstring "' . &commentstring . '"')
" The O typed for the zero of 105, unsaved.
call setline(1, substitute(getline(1), '^105', '1O5', ''))
doautocmd TextChanged
let s:found = "get(filter(copy(get(b:, 'stage_diagnostics', [])), 'v:val.text =~ \"letter-in-code\"'), 0, {})"
if s:WaitFor('!empty(' . s:found . ')', 10000)
  let d = eval(s:found)
  call s:Say('diagnostic ' . d.lnum . ':' . d.col . ' ' . d.type . ' ' . (d.text =~ '\[letter-in-code\]$' ? 'letter-in-code' : d.text))
  " Each diagnostic is in the location list and has its sign.
  let n = len(b:stage_diagnostics)
  call s:Say('loclist ' . (len(getloclist(0)) == n) . ' sign ' . (len(sign_getplaced(bufnr(), {'group': 'stage'})[0].signs) == n))
else
  call s:Say('no diagnostic')
endif
" Hover on a frame step, through K's function.
call search('^102,')
call stage_lsp#Hover()
if s:WaitFor("has_key(b:, 'stage_hover')", 10000)
  call s:Say('hover ' . (b:stage_hover =~ 'Data/hk0[0-9]_[0-9][0-9].tga, loads' ? 'names the frame' : b:stage_hover))
else
  call s:Say('no hover')
endif
set nomodified
bwipeout!

" :make from the folder's parent over a broken folder.
compiler stage-check
silent make broken
let s:qf = getqflist()
call s:Say('quickfix ' . len(s:qf))
for e in s:qf
  call s:Say('entry ' . bufname(e.bufnr) . ':' . e.lnum . ':' . e.col . ' ' . e.type . ' ' . e.valid)
endfor
" Each entry opens its file.
cfirst
call s:Say('opens ' . expand('%') . ' ' . line('.'))
qa!
