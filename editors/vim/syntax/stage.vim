" Vim syntax file for stage's script files: CODE,OPERAND and an optional note, one step a line.
" A code of three digits shows its operation (1 set, 2 add, 3 subtract) and register apart;
" the mistakes stage-check names stand out: a line without a comma (a comment is one), a code
" with anything but digits (a letter O for a zero, a blank), a blank after the comma, an operand
" that is not a number. The format has no comments: commentstring stays unset.
if exists('b:current_syntax')
  finish
endif

" Later definitions win where two match at the same place.
syn match stageNoComma /^[^,]*$/
syn match stageBadCode /^[^,]*\ze,/ nextgroup=stageComma
syn match stageCode /^-\?\d\+\ze,/ nextgroup=stageComma
syn match stageOpCode /^[1-3]\d\d\ze,/ contains=stageRegister,stageOp nextgroup=stageComma
syn match stageRegister /\d\d/ contained
syn match stageOp /^[1-3]/ contained
syn match stageComma /,/ contained nextgroup=stageNotNumber,stageBlankAfterComma,stageOperand
syn match stageNotNumber /.\+/ contained
syn match stageBlankAfterComma /[ \t]\+/ contained nextgroup=stageNote
syn match stageOperand /-\?\d\+/ contained nextgroup=stageNote
syn match stageNote /.\+/ contained

hi def link stageNoComma Error
hi def link stageBadCode Error
hi def link stageBlankAfterComma Error
hi def link stageNotNumber Error
hi def link stageCode Number
hi def link stageOp Statement
hi def link stageRegister Identifier
hi def link stageComma Delimiter
hi def link stageOperand Number
hi def link stageNote Comment

let b:current_syntax = 'stage'
