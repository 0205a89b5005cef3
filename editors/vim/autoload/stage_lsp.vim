vim9script
# A small LSP client for stage-lsp in Vim 9, on a job whose channel is in lsp mode (Vim frames
# the messages; the rest is here): it starts the server, sends initialize, didOpen and
# didChange (the whole text), and shows diagnostics as signs and in the location list. K in a
# script buffer shows the hover in a popup.

var server: job
var running = false
var initialized = false
var waiting: list<number> = []
var versions: dict<number> = {}

sign_define('StageError', {text: 'E>', texthl: 'ErrorMsg'})
sign_define('StageWarning', {text: 'W>', texthl: 'WarningMsg'})
sign_define('StageNote', {text: 'N>', texthl: 'Comment'})

# The file:// URI of a buffer, with what a URI path may not hold escaped.
def Uri(buf: number): string
  const path = fnamemodify(bufname(buf), ':p')
  return 'file://' .. substitute(path, '[^A-Za-z0-9/._~-]', (m) => printf('%%%02X', char2nr(m[0])), 'g')
enddef

def BufferOf(uri: string): number
  for b in getbufinfo()
    if Uri(b.bufnr) == uri
      return b.bufnr
    endif
  endfor
  return -1
enddef

# The text as it would be saved: the buffer's lines with its own line ends.
def Text(buf: number): string
  const lineEnd = getbufvar(buf, '&fileformat') == 'dos' ? "\r\n" : "\n"
  return join(getbufline(buf, 1, '$'), lineEnd) .. (getbufvar(buf, '&endofline') || getbufvar(buf, '&fixendofline') ? lineEnd : '')
enddef

def Send(method: string, params: dict<any>)
  ch_sendexpr(server, {method: method, params: params})
enddef

def Open(buf: number)
  versions[buf] = 1
  Send('textDocument/didOpen', {textDocument: {uri: Uri(buf), languageId: 'stage', version: 1, text: Text(buf)}})
enddef

export def Change(buf: number)
  if !initialized || !has_key(versions, buf)
    return
  endif
  versions[buf] += 1
  Send('textDocument/didChange', {textDocument: {uri: Uri(buf), version: versions[buf]},
                                  contentChanges: [{text: Text(buf)}]})
enddef

export def Close(buf: number)
  if initialized && has_key(versions, buf)
    Send('textDocument/didClose', {textDocument: {uri: Uri(buf)}})
    remove(versions, buf)
  endif
enddef

const kinds = {1: 'E', 2: 'W', 3: 'I', 4: 'N'}
const signs = {1: 'StageError', 2: 'StageWarning', 3: 'StageNote', 4: 'StageNote'}

def Show(params: dict<any>)
  const buf = BufferOf(params.uri)
  if buf < 0
    return
  endif
  sign_unplace('stage', {buffer: buf})
  var items: list<dict<any>> = []
  for d in params.diagnostics
    const lnum = d.range.start.line + 1
    items->add({bufnr: buf, lnum: lnum, col: d.range.start.character + 1,
                type: get(kinds, d.severity, 'E'), text: d.message .. ' [' .. get(d, 'code', '') .. ']'})
    sign_place(0, 'stage', get(signs, d.severity, 'StageError'), buf, {lnum: lnum})
  endfor
  setbufvar(buf, 'stage_diagnostics', items)
  for w in win_findbuf(buf)
    setloclist(w, [], 'r', {title: 'stage-lsp', items: items})
  endfor
enddef

def OnMessage(ch: channel, message: dict<any>)
  if get(message, 'method', '') == 'textDocument/publishDiagnostics'
    Show(message.params)
  endif
enddef

def OnInitialized(ch: channel, answer: dict<any>)
  initialized = true
  Send('initialized', {})
  for buf in waiting
    Open(buf)
  endfor
  waiting = []
enddef

def OnExit(j: job, status: number)
  running = false
  initialized = false
  versions = {}
enddef

export def Hover()
  const buf = bufnr()
  if !initialized
    return
  endif
  ch_sendexpr(server, {method: 'textDocument/hover', params: {textDocument: {uri: Uri(buf)},
                       position: {line: line('.') - 1, character: col('.') - 1}}},
              {callback: (ch, answer) => {
                const result = get(answer, 'result', {})
                if type(result) == v:t_dict && has_key(result, 'contents')
                  b:stage_hover = result.contents.value
                  popup_atcursor(split(result.contents.value, "\n"), {})
                endif
              }})
enddef

export def Start()
  const buf = bufnr()
  if !running
    initialized = false
    server = job_start([get(g:, 'stage_lsp_command', 'stage-lsp')],
                       {in_mode: 'lsp', out_mode: 'lsp', err_mode: 'nl', err_cb: (ch, line) => 0,
                        out_cb: OnMessage, exit_cb: OnExit, noblock: true})
    if job_status(server) != 'run'
      return
    endif
    running = true
    ch_sendexpr(server, {method: 'initialize', params: {processId: getpid(), rootUri: null,
                          capabilities: {general: {positionEncodings: ['utf-8']}}}},
                {callback: OnInitialized})
  endif
  if initialized
    Open(buf)
  else
    waiting->add(buf)
  endif
  execute 'augroup stage_lsp_' .. buf
  autocmd!
  execute 'autocmd TextChanged,TextChangedI <buffer=' .. buf .. '> stage_lsp#Change(' .. buf .. ')'
  execute 'autocmd BufUnload <buffer=' .. buf .. '> stage_lsp#Close(' .. buf .. ')'
  augroup END
  nnoremap <buffer> <silent> K <ScriptCmd>Hover()<CR>
enddef
