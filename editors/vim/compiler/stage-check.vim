" Vim compiler file for stage-check: :make checks the run folder (default .) and fills the
" quickfix list with every finding, errors as errors, warnings as warnings, notes as notes.
" Run it from the folder's parent with :make mydata, or from inside it with :make.
if exists('current_compiler')
  finish
endif
let current_compiler = 'stage-check'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet makeprg=stage-check
" FILE:LINE:COL: severity: message, FILE:LINE: severity: message (a whole line) and
" FILE: severity: message (a whole file); the line shown and the caret under it are passed by.
CompilerSet errorformat=
      \%f:%l:%c:\ %trror:\ %m,
      \%f:%l:%c:\ %tarning:\ %m,
      \%f:%l:%c:\ %tote:\ %m,
      \%f:%l:\ %trror:\ %m,
      \%f:%l:\ %tarning:\ %m,
      \%f:%l:\ %tote:\ %m,
      \%f:\ %trror:\ %m,
      \%f:\ %tarning:\ %m,
      \%f:\ %tote:\ %m,
      \%-G%.%#
