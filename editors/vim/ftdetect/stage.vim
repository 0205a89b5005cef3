" stage's script files: the .txt files of a run folder's Scripts/. Any other file can say so in
" the note after an operand, where a modeline is a valid step: 115,1 vim: set ft=stage :
" Set, not setfiletype: the .txt files are text to Vim otherwise, and that is set first.
autocmd BufRead,BufNewFile */Scripts/*.txt set filetype=stage
