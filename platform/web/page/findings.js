// The checker in the page: stage-check's findings on the folder shown, computed by the checker
// compiled into the program (StageCheck), listed as stage-view lists them, each beside its
// script's text with its line marked.
'use strict';
window.stageFindings = (function () {
  const $ = (id) => document.getElementById(id);
  const LISTED_LINES = 5000;  // a script's lines shown beside a finding; the program reads 128

  // stage-check's outputs on dir of a program whose files are in place: its JSON document, its
  // text, each finding's heading, and the time the checks took.
  async function check(program, dir) {
    const start = performance.now();
    await program.ccall('StageCheck', 'number', ['string'], [dir], { async: true });
    const ms = performance.now() - start;
    const output = (form) => {
      const at = program._StageCheckOutput(form);
      if (at === 0) throw new Error('no memory for the checker\'s findings');
      const text = program.UTF8ToString(at);
      program._free(at);
      return text;
    };
    return { json: JSON.parse(output(1)), text: output(0), headings: JSON.parse(output(2)), ms };
  }

  let shown = null;  // { result, files } on the page

  // The script's lines as the checker numbers them: split at line feeds, a CR before one dropped.
  function linesOf(bytes) {
    const text = new TextDecoder('utf-8').decode(bytes);
    return text.split('\n').map((line) => line.replace(/\r$/, ''));
  }

  // The listing of file with every finding's line marked, the chosen finding's scrolled to.
  function list(index) {
    const f = shown.result.json.findings[index];
    const box = $('listing');
    const lines = $('listing-lines');
    lines.textContent = '';
    const bytes = shown.files.get(f.file);
    if (f.line === 0 || bytes === undefined) {
      box.hidden = true;
      return;
    }
    box.hidden = false;
    $('listing-name').textContent = f.file + ' line ' + f.line + ', as the checker read it';
    const marked = new Map();
    shown.result.json.findings.forEach((g, i) => {
      if (g.file !== f.file || g.line === 0) return;
      for (const line of [g.line].concat(g.lines)) if (!marked.has(line) || i === index) marked.set(line, g);
    });
    const all = linesOf(bytes);
    const shownLines = all.slice(0, Math.max(LISTED_LINES, f.line));
    let chosen = null;
    shownLines.forEach((text, i) => {
      const n = i + 1;
      const row = document.createElement('span');
      row.className = 'line';
      row.textContent = String(n).padStart(4) + '  ' + text + '\n';
      const g = marked.get(n);
      if (g) row.classList.add('marked', g.severity);
      if (n === f.line) {
        row.classList.add('chosen');
        chosen = row;
        const note = document.createElement('span');
        note.className = 'note ' + f.severity;
        note.textContent = '      ' + shown.result.headings[index] + ' [' + f.code + ']\n';
        lines.appendChild(row);
        lines.appendChild(note);
        return;
      }
      lines.appendChild(row);
    });
    if (chosen !== null) lines.scrollTop = Math.max(0, chosen.offsetTop - lines.offsetTop - lines.clientHeight / 3);
    for (const button of document.querySelectorAll('#findings button')) {
      button.setAttribute('aria-pressed', String(Number(button.dataset.index) === index));
    }
  }

  // Shows result (from check) for the run's files: the summary, a button per finding, and the
  // listing of the first finding placed in a script.
  // codeTexts: each finding code's one-line text (the checker's table of codes), shown on hover.
  function show(result, files, codeTexts) {
    shown = { result, files };
    const text = result.text.trimEnd().split('\n');
    $('check-summary').textContent = text[text.length - 1];
    const ol = $('findings');
    ol.textContent = '';
    result.json.findings.forEach((f, i) => {
      const li = document.createElement('li');
      li.className = f.severity;
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.index = String(i);
      button.textContent = result.headings[i] + ' [' + f.code + ']';
      button.title = codeTexts.get(f.code) || '';
      button.addEventListener('click', () => list(i));
      li.appendChild(button);
      if (f.text !== '') {
        const code = document.createElement('code');
        code.textContent = f.text;
        li.appendChild(code);
      }
      ol.appendChild(li);
    });
    $('check-text').textContent = result.text;
    const first = result.json.findings.findIndex((f) => f.line > 0 && files.has(f.file));
    if (first >= 0) list(first);
    else $('listing').hidden = true;
  }

  return { check, show };
})();
