" The Vim syntax file on the shared syntax cases: each character's syntax group as a class
" letter, one line a case, written to g:out.
syntax on
let s:classes = {'stageOp': 'o', 'stageRegister': 'r', 'stageCode': 'c', 'stageComma': ',',
      \ 'stageOperand': 'v', 'stageNote': 'n', 'stageNoComma': 'e', 'stageBadCode': 'e',
      \ 'stageBlankAfterComma': 'e', 'stageNotNumber': 'e', '': '.'}
let s:cases = map(filter(readfile(g:cases), 'v:val =~ "^| "'), 'v:val[2:]')
enew
call setline(1, s:cases)
set filetype=stage
let s:out = []
for l in range(1, line('$'))
  let s = ''
  let text = getline(l)
  for i in range(strchars(text))
    let n = synIDattr(synID(l, byteidx(text, i) + 1, 1), 'name')
    let s .= get(s:classes, n, '?')
  endfor
  call add(s:out, s)
endfor
call writefile(s:out, g:out)
qa!
