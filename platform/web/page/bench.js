// The bench's controls of a run: pause, a tick forward and back, scrubbing over the ticks run so
// far, speeds x1/4 to x4 (all on the program's own loop, through its clock and its snapshots:
// tools/web/bench_steps.cpp), each character's registers in the trace's columns with the script
// line it runs next, and the keys given as a key timeline (session-keys.txt).
'use strict';
window.stageBench = (function () {
  const $ = (id) => document.getElementById(id);
  let program = null;   // the running program's module
  let files = null;     // its files, for the script lines
  let header = [];      // the trace's column names
  let shownTick = 0;
  const speed = () => Number($('speed').value);
  const paused = () => $('play').getAttribute('aria-pressed') === 'true';
  // The run's speed as chosen: 0 when held.
  const rate = () => (paused() ? 0 : speed());

  function text(at) {
    if (at === 0) return '';
    const s = program.UTF8ToString(at);
    program._free(at);
    return s;
  }

  function scriptLines(path) {
    const bytes = files && files.get(path);
    if (!bytes) return [];
    return new TextDecoder('utf-8').decode(bytes).split('\n').map((l) => l.replace(/\r$/, ''));
  }

  // The registers of the tick shown, as stage-record --trace's rows, and each character's next line.
  function showRegisters() {
    if (program === null || $('registers-panel').hidden) return;
    const rows = text(program._StageTraceRows(shownTick)).trimEnd().split('\n').map((r) => r.split(','));
    const table = $('registers');
    const body = table.tBodies[0];
    while (body.rows.length < rows.length) {
      const tr = body.insertRow();
      for (let i = 0; i < header.length; ++i) tr.insertCell();
    }
    while (body.rows.length > rows.length) body.deleteRow(-1);
    rows.forEach((cells, r) => cells.forEach((v, c) => {
      const cell = body.rows[r].cells[c];
      if (cell && cell.textContent !== v) cell.textContent = v;
    }));
    const scriptAt = header.indexOf('script'), stepAt = header.indexOf('step');
    const list = $('running-lines');
    list.textContent = '';
    for (const cells of rows) {
      const slot = Number(cells[scriptAt]), step = Number(cells[stepAt]);
      const path = program.UTF8ToString(program._StageScriptFile(slot));
      const li = document.createElement('li');
      li.append('character ' + cells[1] + ': next step ' + step + ', ');
      const place = document.createElement('mark');
      const line = scriptLines(path)[step];
      place.textContent = path === '' ? 'script slot ' + slot + ' (no file)'
        : path + ' line ' + (step + 1) + (line === undefined ? '' : ': ' + line);
      li.appendChild(place);
      list.appendChild(li);
    }
  }

  function showTickControls() {
    const last = program === null ? 0 : program._StageLastTick();
    const scrub = $('scrub');
    scrub.max = String(Math.max(1, last));
    scrub.value = String(Math.max(1, shownTick));
    $('tick-shown').textContent = 'tick ' + shownTick + ' of ' + last;
  }

  // Every present of the run: k is tick k. The panels follow once a frame, however many ticks
  // the frame shows (x2 and x4 run several).
  let panelsDue = false;
  let panelsTick = 0;  // the tick the panels show
  function onPresent(index) {
    shownTick = index;
    if (panelsDue) return;
    panelsDue = true;
    requestAnimationFrame(() => {
      panelsDue = false;
      showTickControls();
      showRegisters();
      panelsTick = shownTick;
    });
  }

  function setSpeed() {
    if (program !== null) program._StageSetSpeed(rate());
  }

  function hold(on) {
    $('play').setAttribute('aria-pressed', String(on));
    $('play').textContent = on ? 'Play' : 'Pause';
    setSpeed();
  }

  // A tick run before shown again (held there), or, past the last one, the next tick run.
  function show(t) {
    if (program === null) return;
    hold(true);
    if (t > program._StageLastTick()) program._StageStep();
    else if (t >= 1) program._StageShowTick(t);
  }

  $('play').addEventListener('click', () => hold(!paused()));
  $('forward').addEventListener('click', () => {
    if (program === null) return;
    hold(true);
    program._StageStep();
  });
  $('back').addEventListener('click', () => show(shownTick - 1));
  $('speed').addEventListener('change', setSpeed);
  $('scrub').addEventListener('input', (e) => show(Number(e.target.value)));
  $('show-registers').addEventListener('change', (e) => {
    $('registers-panel').hidden = !e.target.checked;
    showRegisters();
  });
  $('keys-download').addEventListener('click', (event) => {
    const link = event.currentTarget;
    if (program === null || !program.ccall('StageWriteKeys', 'number', ['string'], ['/session-keys.txt'])) return;
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([program.FS.readFile('/session-keys.txt')], { type: 'text/plain' }));
  });

  // A new run: its module (before it starts) and files; the speed and hold carry over.
  function attach(module, runFiles) {
    program = module;
    files = runFiles;
    shownTick = 0;
    header = text(program._StageTraceHeader()).trimEnd().split(',');
    const head = $('registers').tHead;
    head.textContent = '';
    const tr = head.insertRow();
    for (const name of header) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name;
      tr.appendChild(th);
    }
    $('registers').tBodies[0].textContent = '';
    setSpeed();
    showTickControls();
  }

  // Opened with ?paused: held before tick 1, to step from the start.
  if (new URLSearchParams(location.search).has('paused')) hold(true);

  return { attach, onPresent, hold, rate, get shownTick() { return shownTick; }, get panelsTick() { return panelsTick; } };
})();
