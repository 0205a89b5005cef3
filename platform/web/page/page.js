// The page's part of stage's web build: fetches and unpacks the shipped data, runs the program
// on it or on an author's own folder, shows the run's debug.log as it grows, says which of the
// program's files a folder lacks or the program refuses, and offers to start again.
// window.stage is what the page shows for tests and tools: presents, their times, frame pixels.
// The screen's size, the folders' names, the refusal texts and the keys come from the program
// (StagePageFacts) once its first module is made.
'use strict';
(function () {
  const RUN_DIR = '/run';
  const LOG_NAME = RUN_DIR + '/debug.log';
  const LOG_SHOWN = 200000;  // characters of debug.log kept on the page; the download has all
  // What a file the program cannot use gives on the screen, by the kind of its folder.
  const STANDS_IN = {
    scripts: 'the program uses its default script',
    frames: 'its frame shows as a white rectangle',
    testImage: 'the start-up test image is not loaded (nothing shows)',
  };
  // Loose files chosen one by one go where their kind belongs, by their ending.
  const KIND_OF_ENDING = { '.txt': 'scripts', '.tga': 'frames', '.png': 'testImage' };
  // {screen: [W, H], folders: {scripts, frames, testImage}, tgaRefusals, pngRefusals, keys,
  //  findingCodes: [[code, text], ...] (the checker's)}.
  let facts = null;

  const $ = (id) => document.getElementById(id);
  const status = (text) => { $('status').textContent = text; };

  const stage = window.stage = {
    presents: 0,           // SwapBuffers calls of the current run (0 is start-up's black frame)
    get ticks() { return Math.max(0, this.presents - 1); },  // ticks shown: tick k is present k
    presentTimes: [],      // performance.now() of the latest presents, oldest first
    firstFrameTime: null,  // performance.now() of tick 1's present
    firstFrame: null,      // tick 1's pixels, RGBA, top row first
    ended: false,
    exitCode: null,
    notes: [],             // the lines naming missing or refused files
    findings: null,        // stage-check's JSON document on the run's folder
    checkText: '',         // and its text
    checkTime: null,       // ms the page's checks took
    source: null,          // 'shipped' or the folder's name
    runs: 0,               // runs started since the page loaded
    zoom: 1,               // canvas pixels are zoom x zoom CSS pixels (times the device's whole ratio)
    loaded: null,          // { got, total } bytes of the data as it loads
    missing: null,         // 'WebGL' or 'WebAssembly' when the page cannot run
    frames: [],            // the frames panel's slots: { slot, path, note }
    reloadedAt: null,      // the tick a reload of the folder shown went back to
    watching: null,        // { label, observed } of the folder shown while it is watched on disk
    nextFrame: null,       // () => Promise of the next present's pixels
    log: () => readLog(0),
    facts: () => facts,
  };

  let shippedName = 'the shipped data';  // what the page calls it (stage-data-name.txt)
  let shipped = null;      // Map of the data served with the page: 'Data/hk01_01.tga' -> bytes
  let manifest = [];       // every file the program reads, as the build's own data has them
  let current = null;      // { files, label } of the run shown
  let mod = null;          // the running program's module
  let starting = false;    // a run is being loaded
  let logShown = 0;
  let logTimer = 0;
  let frameWaiters = [];

  // --- The shipped data: one gzipped tar ---

  // 78892 as "78,892" (toLocaleString's first call is slow).
  const grouped = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, ',');

  // The loading bar: bytes of the data arrived so far, of how many.
  function showLoading(got, total) {
    const bar = $('loading');
    if (total > 0) {
      bar.max = total;
      bar.value = Math.min(got, total);
    }
    $('loading-text').textContent = 'Loading the program\'s data: ' + grouped(got) + ' of ' +
      (total > 0 ? grouped(total) + ' bytes' : 'its bytes');
    stage.loaded = { got, total };
  }

  // stage-bench.html carries the program and the data inlined (tools/web/one_file.mjs): a page
  // opened from disk cannot fetch them.
  const inline = window.stageInline || null;
  const bytesOf = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  if (inline !== null) {
    $('licences').href = URL.createObjectURL(new Blob([inline.licences], { type: 'text/plain' }));
  }
  const fetched = (name, inlined) => (inline !== null ? Promise.resolve(new Response(inlined)) : fetch(name));
  // What index.html asked for at once: the program's compile and the data's answer (null if failed).
  const early = window.stageEarly || null;

  async function fetchShipped() {
    const response = (early !== null && await early.data) || await fetched('stage-data.tar.gz', inline && bytesOf(inline.data));
    if (!response.ok) throw new Error('stage-data.tar.gz: ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || (inline !== null ? bytesOf(inline.data).length : 0);
    let got = 0;
    showLoading(0, total);
    const counted = response.body.pipeThrough(new TransformStream({
      transform(chunk, out) {
        got += chunk.byteLength;
        showLoading(got, total);
        out.enqueue(chunk);
      },
    }));
    const unzipped = counted.pipeThrough(new DecompressionStream('gzip'));
    const files = untar(new Uint8Array(await new Response(unzipped).arrayBuffer()));
    $('loading-line').hidden = true;
    return files;
  }

  // The program's code, fetched and compiled once, at the same time as the data (from its whole
  // bytes where the browser cannot compile it as it streams in); every run instantiates it.
  let compiled = null;
  function compileProgram() {
    if (compiled === null && inline !== null) compiled = WebAssembly.compile(bytesOf(inline.wasm));
    if (compiled === null) {
      compiled = (early !== null ? early.wasm : Promise.resolve(null))
        .then((m) => m || fetch('stage.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
    }
    return compiled;
  }

  // What the page calls the data served with it: the shipped data, or the folder ./run --web names.
  async function fetchDataName() {
    const response = await fetched('stage-data-name.txt', inline && inline.name);
    if (!response.ok) throw new Error('stage-data-name.txt: ' + response.status);
    return (await response.text()).trim() || 'the shipped data';
  }

  async function fetchManifest() {
    const response = await fetched('stage-files.txt', inline && inline.files);
    if (!response.ok) throw new Error('stage-files.txt: ' + response.status);
    return (await response.text()).split('\n').filter((line) => line !== '');
  }

  function untar(bytes) {
    const files = new Map();
    const text = (at, n) => {
      let s = '';
      for (let i = at; i < at + n && bytes[i] !== 0; ++i) s += String.fromCharCode(bytes[i]);
      return s;
    };
    for (let at = 0; at + 512 <= bytes.length;) {
      const name = text(at, 100);
      if (name === '') break;
      const size = parseInt(text(at + 124, 12).trim(), 8) || 0;
      const type = text(at + 156, 1);
      if (type === '0' || type === '') files.set(name, bytes.slice(at + 512, at + 512 + size));
      at += 512 + Math.ceil(size / 512) * 512;
    }
    return files;
  }

  // --- An author's own folder ---

  const folderNames = () => Object.values(facts.folders);
  // The kind of a folder name ('scripts', 'frames', 'testImage'), or undefined.
  const kindOfFolder = (name) => Object.keys(facts.folders).find((k) => facts.folders[k] === name);
  // The program's folder a name stands for in any letter case, or undefined.
  const folderOf = (name) => folderNames().find((f) => f.toLowerCase() === name.toLowerCase());
  // "Scripts/, Data/ and PNG9/".
  const folderList = () => folderNames().map((f) => f + '/').join(', ').replace(/, ([^,]*)$/, ' and $1');

  // The path a file has in the run's folder, the data folder root: from the program's folder it
  // is in (its name in any letter case, as it is, so that the checker can say what the program
  // misses), or null.
  function programPath(path, root) {
    if (root === undefined) return null;
    const parts = path.split('/').filter((p) => p !== '');
    const top = root === '' ? 0 : root.split('/').length;
    if (parts.length - top < 2 || parts.slice(0, top).join('/') !== root || folderOf(parts[top]) === undefined) return null;
    return parts.slice(top).join('/');
  }

  function folderOfLooseFile(name) {
    const dot = name.lastIndexOf('.');
    const kind = dot < 0 ? undefined : KIND_OF_ENDING[name.slice(dot).toLowerCase()];
    return kind === undefined ? null : facts.folders[kind];
  }

  // The files' bytes, as much of each as the program reads: a script's first bytes up to the
  // program's limit, a frame up to the largest a frame can be, the test image up to one byte past
  // its size bound; a file of the folders that the program does not read is there by its name
  // alone (empty), so that the checker can name it. A folder (which only a drop shows) is null:
  // the run's folder has it as a folder. A file that cannot be read gets a line naming it.
  async function readAll(list, unread) {
    const files = new Map();
    const read = new Set(manifest);
    const unreadable = (path, error) => unread.push(path + ' cannot be read (' + (error.name || 'error') + ': ' +
                                                    error.message + '): the program is given none of it.');
    for (const { path, file, error } of list) {
      if (file === null) {
        files.set(path, null);
        continue;
      }
      if (file === undefined) {
        unreadable(path, error);
        continue;
      }
      const kind = kindOfFolder(path.split('/')[0]);
      const limit = read.has(path) && kind !== undefined ? facts.readLimits[kind] : 0;
      try {
        files.set(path, new Uint8Array(await file.slice(0, limit).arrayBuffer()));
      } catch (error) {
        unreadable(path, error);
      }
    }
    return files;
  }

  // The data folders a list holds: each path's part before the program's folder it is in. Where
  // the list has folders named as the program names them, only those count (a folder "data"
  // holding Data/ is the top, not a Data/ in other letter case); else any letter case does.
  function dataFolders(list) {
    const split = list.map(({ path }) => path.split('/').filter((p) => p !== ''));
    const rootsBy = (isFolder) => {
      const roots = new Set();
      for (const parts of split) {
        const at = parts.findIndex((p, i) => i < parts.length - 1 && isFolder(p));
        if (at >= 0) roots.add(parts.slice(0, at).join('/'));
      }
      return roots;
    };
    const named = rootsBy((p) => folderNames().includes(p));
    return [...(named.size > 0 ? named : rootsBy((p) => folderOf(p) !== undefined))].sort();
  }

  function entriesOf(reader) {
    return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
  }

  async function walk(entry, prefix, out) {
    const path = prefix + entry.name;
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      out.push({ path, file });
      return;
    }
    out.push({ path, file: null });
    const reader = entry.createReader();
    for (let batch = await entriesOf(reader); batch.length > 0; batch = await entriesOf(reader)) {
      for (const child of batch) await walk(child, path + '/', out);
    }
  }

  // A folder or files given by the user replace the run shown (closed first, as its close box
  // would) when they hold any of the program's files; otherwise the run shown goes on.
  let looseSoFar = new Map();  // loose files of the picks so far, by their path in the run's folder

  // handle: the folder's File System Access handle, when the browser gave one: it is watched.
  async function runFolder(list, label, loose = false, handle = null) {
    if (shipped === null || facts === null) return;
    const roots = dataFolders(list);
    if (roots.length > 1) {
      status('This holds ' + roots.length + ' data folders, ' + roots.map((r) => (r || 'the top') + '/').join(' and ') +
             ': give one at a time. The run goes on as it was.');
      return;
    }
    const kept = [];
    for (const { path, file } of list) {
      let p = programPath(path, roots[0]);
      // A file dropped on its own goes by its kind.
      if (p === null && !path.includes('/') && folderOfLooseFile(path) !== null) {
        p = folderOfLooseFile(path) + '/' + path;
      }
      if (p !== null) kept.push({ path: p, file });
    }
    if (!kept.some(({ path }) => kindOfFolder(path.split('/')[0]) !== undefined)) {
      // Folders there in other letter case: their right names.
      const near = [...new Set(kept.map(({ path }) => path.split('/')[0]))].sort();
      const hint = near.length === 0 ? '' : ' (names are matched with their case: ' +
        near.map((n) => n + '/ would be ' + folderOf(n) + '/').join(', ') + ')';
      status(label + ' holds none of ' + folderList() + hint + ': the run goes on as it was.');
      return;
    }
    const unread = [];
    let files = await readAll(kept, unread);
    // Loose files picked in several goes add up to one folder, until Back to the shipped data.
    if (loose) {
      for (const [path, bytes] of files) looseSoFar.set(path, bytes);
      files = new Map(looseSoFar);
    }
    // The folder shown given again: a reload keeping the tick, by the keys given so far.
    let keep = null;
    if (mod !== null && !stage.ended && current !== null && current.label === label && stageBench.shownTick > 0 &&
        mod.ccall('StageWriteKeys', 'number', ['string'], ['/session-keys.txt'])) {
      keep = { tick: stageBench.shownTick, keys: mod.FS.readFile('/session-keys.txt') };
    }
    await endRunThen(() => start(files, label, unread, keep, handle === null ? null : { handle, list, roots }));
  }

  // --- Notes on the files of a run ---

  // The program's own checks, so the answers are what the run gets.
  async function noteFiles(program, files, unread = []) {
    const notes = unread.slice();
    for (const path of manifest) {
      const kind = kindOfFolder(path.split('/')[0]);
      let why = '';
      if (!files.has(path)) {
        notes.push(path + ' is missing: ' + STANDS_IN[kind] + '.');
      } else if (kind === 'frames') {
        why = facts.tgaRefusals[program.ccall('StageFrameRefusal', 'number', ['string'], [path])];
      } else if (kind === 'testImage') {
        why = facts.pngRefusals[await program.ccall('StagePngRefusal', 'number', ['string'], [path],
                                                    { async: true })];
      }
      if (why) notes.push(path + ' is refused (' + why + '): ' + STANDS_IN[kind] + '.');
    }
    stage.notes = notes;
    const list = $('files');
    list.textContent = '';
    for (const n of notes) {
      const li = document.createElement('li');
      li.textContent = n;
      list.appendChild(li);
    }
  }

  // --- debug.log ---

  // The log's bytes from offset on, as text ('' while there is none).
  function readLog(offset) {
    if (mod === null) return '';
    let stream = null;
    try {
      const size = mod.FS.stat(LOG_NAME).size;
      if (size <= offset) return '';
      stream = mod.FS.open(LOG_NAME, 'r');
      const bytes = new Uint8Array(size - offset);
      mod.FS.read(stream, bytes, 0, bytes.length, offset);
      return new TextDecoder('latin1').decode(bytes);
    } catch (e) {
      return '';
    } finally {
      if (stream !== null) mod.FS.close(stream);
    }
  }

  function showLog() {
    if (mod === null) return;
    let size = 0;
    try { size = mod.FS.stat(LOG_NAME).size; } catch (e) { return; }
    const pre = $('log');
    if (size < logShown) {  // the program started the log afresh
      pre.textContent = '';
      logShown = 0;
    }
    const added = readLog(logShown);
    if (added === '') return;
    logShown += added.length;
    const atEnd = pre.scrollTop + pre.clientHeight >= pre.scrollHeight - 4;
    let text = pre.textContent + added;
    if (text.length > LOG_SHOWN) text = '…\n' + text.slice(text.length - LOG_SHOWN);
    pre.textContent = text;
    if (atEnd) pre.scrollTop = pre.scrollHeight;
  }

  $('download').addEventListener('click', (event) => {
    const text = readLog(0);
    const link = event.currentTarget;
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([mod ? mod.FS.readFile(LOG_NAME) : text],
                                             { type: 'text/plain' }));
  });

  // --- The canvas: crisp at any device pixel ratio ---

  // A whole number of device pixels per canvas pixel: 1:1 on an ordinary screen, 2 x 2 on a
  // double-density one, and 1:1 (a smaller picture) at ratios between; times the zoom chosen
  // (x1 to x4), or in full screen the largest whole zoom the screen holds. At x1 on a page
  // narrower than the canvas, the canvas is made as narrow as the page.
  function fitCanvas() {
    if (facts === null) return;
    const [W, H] = facts.screen;
    const canvas = $('canvas');
    const ratio = window.devicePixelRatio || 1;
    const perPixel = Math.max(1, Math.floor(ratio + 1e-6));
    const full = document.fullscreenElement === $('screen');
    const zoom = full ? Math.max(1, Math.floor(Math.min(innerWidth * ratio / W, innerHeight * ratio / H) / perPixel))
      : Number($('zoom').value) || 1;
    let width = W * zoom * perPixel / ratio;
    document.querySelector('main').classList.toggle('zoomed', zoom > 1 && !full);
    const room = $('screen').clientWidth;
    if (zoom === 1 && !full && room > 0 && width > room) width = room;
    canvas.style.width = width + 'px';
    canvas.style.height = (width * H / W) + 'px';
    stage.zoom = zoom;
    if (fitCanvas.ratio !== ratio) {
      fitCanvas.ratio = ratio;
      matchMedia('(resolution: ' + ratio + 'dppx)').addEventListener('change', fitCanvas, { once: true });
    }
  }
  $('zoom').addEventListener('change', fitCanvas);
  addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  $('full-screen').addEventListener('click', () => {
    const screen = $('screen');
    if (screen.requestFullscreen) screen.requestFullscreen().catch(() => status('This browser gives the page no full screen.'));
  });

  // The facts the page shows: the canvas's size, each character's keys and the folders' names.
  function showFacts() {
    const [W, H] = facts.screen;
    document.documentElement.style.setProperty('--screen-width', W + 'px');
    document.documentElement.style.setProperty('--screen-height', H + 'px');
    $('canvas').width = W;
    $('canvas').height = H;
    fitCanvas();
    const rows = $('key-rows');
    const n = facts.keys.length;
    facts.keys.forEach(([left, right], i) => {
      const tr = document.createElement('tr');
      const where = i === 0 ? ' (top)' : i === n - 1 ? ' (bottom)' : ' (middle)';
      for (const [text, key] of [[i + where, false], [left, true], [right, true]]) {
        const td = document.createElement('td');
        if (key) td.appendChild(document.createElement('kbd')).textContent = text;
        else td.textContent = text;
        tr.appendChild(td);
      }
      rows.appendChild(tr);
    });
    for (const el of document.querySelectorAll('[data-folder]')) {
      el.textContent = facts.folders[el.dataset.folder] + '/';
    }
  }

  // --- Runs ---

  function onPresent(index, gl) {
    stage.presents = index + 1;
    stageBench.onPresent(index);
    const now = performance.now();
    stage.presentTimes.push(now);
    if (stage.presentTimes.length > 2000) stage.presentTimes.splice(0, 1000);
    // The panels follow the first tick, or start-up's frame of a run held before it.
    if (index >= 1 || stageBench.rate() === 0) panelsNow();
    if (index === 1) {
      stage.firstFrameTime = now;
      stage.firstFrame = readPixels(gl);
      status('Running ' + (current.label === 'shipped' ? shippedName : current.label) +
             '. Esc ends the run.');
    }
    if (frameWaiters.length > 0) {
      const pixels = index === 1 ? stage.firstFrame : readPixels(gl);
      const waiters = frameWaiters;
      frameWaiters = [];
      for (const w of waiters) w({ index, pixels });
    }
  }

  // The drawing buffer as the browser is about to show it, top row first.
  function readPixels(gl) {
    const [W, H] = facts.screen;
    const rows = new Uint8Array(W * H * 4);
    gl.readPixels(0, 0, W, H, gl.RGBA, gl.UNSIGNED_BYTE, rows);
    const out = new Uint8Array(W * H * 4);
    for (let y = 0; y < H; ++y) out.set(rows.subarray((H - 1 - y) * W * 4, (H - y) * W * 4), y * W * 4);
    return out;
  }

  stage.nextFrame = () => new Promise((resolve) => frameWaiters.push(resolve));

  // What waits for the end of the run shown (endRunThen); each is called once the run ends.
  let endWaiters = [];

  function onRunEnded(code) {
    stage.ended = true;
    stage.exitCode = code;
    clearInterval(logTimer);
    if (stage.presents === 0 && lacksWebGL()) {
      panelsDue = null;
      sayMissing('WebGL');
      return;
    }
    showLog();
    status('The run has ended (exit code ' + code + ').');
    $('again-line').hidden = false;
    panelsNow();
    const waiting = endWaiters;
    endWaiters = [];
    for (const done of waiting) done();
  }

  // A fresh canvas (sized as the last) for every run: a canvas keeps its first WebGL context.
  function freshCanvas() {
    const old = $('canvas');
    const canvas = old.cloneNode(false);
    old.replaceWith(canvas);
    return canvas;
  }

  async function start(files, label, unread = [], keep = null, watched = null) {
    if (mod !== null && !stage.ended) return;  // one run at a time: Esc ends the one shown
    if (starting) {
      status('Still starting the last run: try again in a moment.');
      return;
    }
    starting = true;
    try {
      await startRun(files, label, unread, keep, watched);
    } finally {
      starting = false;
    }
  }

  async function startRun(files, label, unread, keep, watched) {
    current = { files, label, unread, watched };
    follow(watched, label);
    stage.runs += 1;
    Object.assign(stage, { presents: 0, presentTimes: [], firstFrameTime: null, firstFrame: null,
                           ended: false, exitCode: null, notes: [], source: label,
                           findings: null, checkText: '', checkTime: null, reloadedAt: null });
    frameWaiters = [];
    $('again-line').hidden = true;
    $('shipped').hidden = label === 'shipped';
    $('log').textContent = '';
    $('files').textContent = '';
    logShown = 0;
    status('Starting ' + (label === 'shipped' ? shippedName : label) + '…');
    const canvas = freshCanvas();
    canvas.focus();
    mod = null;
    const instance = await (ahead || makeProgram());
    ahead = null;
    Object.assign(instance, { canvas, onPresent, onRunEnded });
    putFiles(instance.FS, files);
    mod = instance;
    stageBench.attach(instance, files);
    stageOutputs.attach(instance);
    if (keep !== null) {
      instance.FS.writeFile('/reload-keys.txt', keep.keys);
      instance.ccall('StageReplayTo', 'number', ['string', 'number', 'number'],
                     ['/reload-keys.txt', keep.tick, stageBench.rate()]);
      stage.reloadedAt = keep.tick;
    }
    logTimer = setInterval(showLog, 200);
    const run = stage.runs;
    panelsDue = () => {
      const work = () => showPanels(run, files, unread);
      looking = looking.then(work).catch((error) => {
        look = null;  // a module that failed is made afresh
        // WebKit at times traps (out of bounds) in a module made while the page's earlier
        // modules still wait to be collected: the panels are worked out once more on a new one.
        if (!(error instanceof WebAssembly.RuntimeError) || stage.runs !== run) throw error;
        return work();
      }).catch((error) => {
        look = null;
        if (stage.runs === run) status('The checker could not run: ' + error.message);
      });
    };
    instance.callMain([]);
  }

  // A module of the program, made from the code compiled once and not yet started.
  async function makeProgram() {
    const made = {
      instantiateWasm(imports, receive) {
        compileProgram().then((module) => WebAssembly.instantiate(module, imports))
          .then((instance) => receive(instance));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    };
    await createStage(made);
    if (facts === null) {
      facts = JSON.parse(made.ccall('StagePageFacts', 'string', [], []));
      showFacts();
    }
    return made;
  }
  // The first run's module, made while the data is on its way.
  let ahead = null;

  // The files in the run's folder (RUN_DIR), which becomes the working folder.
  function putFiles(FS, files) {
    FS.mkdir(RUN_DIR);
    // The folders as the files have them, and none more: the checker sees what was given.
    for (const [path, bytes] of files) {
      const parts = path.split('/');
      try {
        for (let i = 1; i <= parts.length; ++i) {
          const dir = RUN_DIR + '/' + parts.slice(0, i).join('/');
          if ((i < parts.length || bytes === null) && !FS.analyzePath(dir).exists) FS.mkdir(dir);
        }
        if (bytes !== null) FS.writeFile(RUN_DIR + '/' + path, bytes);
      } catch (e) { /* a name the file system takes no file by (a file where a folder is) */ }
    }
    FS.chdir(RUN_DIR);
  }

  // The lines on the run's files, the findings, the frames and the touch keys, once its first
  // frame is shown (or it ended first); worked out by a module of their own, as the run's waits
  // (Asyncify) and the test image's check's would clash. stage.findings comes last.
  let panelsDue = null;
  function panelsNow() {
    const due = panelsDue;
    panelsDue = null;
    // A task of its own: after tick 1's present (made while the browser renders) it comes after
    // the frame is painted; rendering in a hidden tab would wait.
    if (due !== null) setTimeout(due, 0);
  }

  // One module for the panels of every run, as each module holds much of the browser's memory
  // while it lives; the runs' panels take turns on it.
  let look = null;
  let looking = Promise.resolve();

  // Takes path out of a module's files, with all that is in it.
  function removeTree(FS, path) {
    if (!FS.isDir(FS.stat(path).mode)) return FS.unlink(path);
    for (const name of FS.readdir(path)) if (name !== '.' && name !== '..') removeTree(FS, path + '/' + name);
    return FS.rmdir(path);
  }

  async function showPanels(run, files, unread) {
    if (stage.runs !== run) return;
    if (look === null) look = await makeProgram();
    if (stage.runs !== run) return;
    if (look.FS.analyzePath(RUN_DIR).exists) {
      look.FS.chdir('/');
      removeTree(look.FS, RUN_DIR);
    }
    putFiles(look.FS, files);
    await noteFiles(look, files, unread);
    if (stage.runs !== run) return;
    // Checked from inside the folder, as stage-check run there: its paths are paths in the folder.
    const check = await stageFindings.check(look, '.');
    if (stage.runs !== run) return;
    stageFindings.show(check, files, new Map(facts.findingCodes));
    stage.frames = stageFrames.show(look, files, facts.tgaRefusals);
    makeTouchKeys(look);
    Object.assign(stage, { findings: check.json, checkText: check.text, checkTime: check.ms });
  }

  // --- A folder watched on disk (File System Access) ---

  let watching = null;  // { handle, stop, observed } of the folder shown, when it is watched
  const isDataFolder = (name) => folderOf(name) !== undefined;

  // Watches the folder of watched ({ handle, list, roots }, as runFolder had it) while it is the
  // run shown, reloading it keeping the tick once what the page reads of it changes on disk;
  // stops watching one that is no longer shown.
  function follow(watched, label) {
    if (watching !== null && (watched === null || watching.handle !== watched.handle)) {
      watching.stop();
      watching = null;
      stage.watching = null;
    }
    if (watched === null || watching !== null) return;
    const { handle, list, roots } = watched;
    const me = watching = { handle, stop: () => {}, observed: () => false };
    // The data folder inside the one given, and the entries under it the run was given.
    const root = roots[0] || handle.name;
    const loaded = list.filter(({ path }) => path.startsWith(root + '/')).map((e) => ({ ...e, path: e.path.slice(root.length + 1) }))
      .filter(({ path, file }) => isDataFolder(path.split('/')[0]) && (path.includes('/') || file === null));
    const changed = async () => {
      if (watching !== me) return true;
      let now = null;
      try {
        now = await stageWatch.list(handle);
      } catch (error) {
        status(label + ' cannot be read any more (' + error.name + '): it is no longer watched, and the run goes on as it was.');
        follow(null, label);
        return true;
      }
      if (watching !== me) return true;
      if (starting) return false;
      await runFolder(now, label, false, handle);
      return true;
    };
    (async () => {
      let dir = handle;
      for (const part of root.split('/').slice(1)) dir = await dir.getDirectoryHandle(part);
      if (watching !== me) return;
      Object.assign(me, stageWatch.watch(dir, isDataFolder, changed, loaded));
      stage.watching = { label, get observed() { return me.observed(); } };
    })().catch((error) => status(label + ' cannot be watched (' + error.name + '): give it again to reload it.'));
  }

  // Opens a folder with the browser's folder picker, to run it and watch it.
  async function openFolder() {
    let handle = null;
    try {
      handle = await showDirectoryPicker({ id: 'stage-folder' });
    } catch (error) {
      if (error.name !== 'AbortError') status('No folder was opened (' + error.name + ': ' + error.message + ').');
      return;
    }
    let list = null;
    try {
      list = await stageWatch.list(handle);
    } catch (error) {
      status(handle.name + '/ cannot be read (' + error.name + ': ' + error.message + '): the run goes on as it was.');
      return;
    }
    await runFolder(list, handle.name + '/', false, handle);
  }
  if (typeof showDirectoryPicker === 'function') {
    $('open-folder-line').hidden = false;
    $('open-folder').addEventListener('click', openFolder);
  }

  // --- Wiring ---

  $('again').addEventListener('click', () => start(current.files, current.label, current.unread, null, current.watched));
  // A run held before its first tick shows its panels then.
  $('play').addEventListener('click', () => { if (stageBench.rate() === 0 && mod !== null) panelsNow(); });
  // Like a new folder, going back closes the run shown first.
  $('shipped').addEventListener('click', () => {
    looseSoFar = new Map();
    return endRunThen(() => start(shipped, 'shipped'));
  });

  const drop = $('drop');
  document.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
  document.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    // What the drop holds is only there while the event is handled: taken at once.
    const items = Array.from(e.dataTransfer.items);
    const entries = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter((entry) => entry);
    // A folder dropped from disk, where the browser gives its File System Access handle: watched.
    const handles = items.map((item) => {
      try {
        return item.getAsFileSystemHandle ? item.getAsFileSystemHandle().catch(() => null) : null;
      } catch (error) {
        return null;
      }
    });
    const loose = Array.from(e.dataTransfer.files);
    let list = [];
    let label = 'the dropped files';
    try {
      for (const entry of entries) {
        if (entry.isDirectory) label = entry.name + '/';
        await walk(entry, '', list);
      }
    } catch (error) {
      // Entries the browser cannot read back (a drop made by a page's script): the files alone.
      list = [];
      label = 'the dropped files';
    }
    // A browser that gives no entries gives the files alone.
    if (list.length === 0) list = loose.map((file) => ({ path: file.name, file }));
    const handle = entries.length === 1 && entries[0].isDirectory && handles.length === 1 ? await handles[0] : null;
    await runFolder(list, label, false, handle !== null && handle.kind === 'directory' ? handle : null);
  });

  $('pick-folder').addEventListener('change', async (e) => {
    const list = Array.from(e.target.files).map((file) => ({ path: file.webkitRelativePath, file }));
    const label = list.length > 0 ? list[0].path.split('/')[0] + '/' : 'the folder';
    e.target.value = '';
    await runFolder(list, label);
  });

  $('pick-files').addEventListener('change', async (e) => {
    const list = Array.from(e.target.files).map((file) => ({ path: file.name, file }));
    e.target.value = '';
    await runFolder(list, 'the chosen files', true);
  });

  // Closes the run shown, if it still runs, then goes on with next once the program has said
  // that its run ended.
  function endRunThen(next) {
    if (mod === null || stage.ended) return next();
    return new Promise((resolve) => {
      endWaiters.push(() => resolve(next()));
      mod.ccall('StageClose', null, [], []);
    });
  }

  // Touch keys for the program's keys (its key table), held while touched; and Esc.
  function makeTouchKeys(program) {
    const box = $('touch-keys');
    if (box.childElementCount > 0) return;
    const at = program._StageCharacterKeys();
    const keys = JSON.parse(program.UTF8ToString(at));
    program._free(at);
    const add = (label, vk, name) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.setAttribute('aria-label', name);
      const give = (down) => (e) => {
        e.preventDefault();
        if (mod !== null && !stage.ended) mod._StageGiveKey(vk, down ? 1 : 0);
      };
      b.addEventListener('pointerdown', give(true));
      for (const up of ['pointerup', 'pointercancel', 'pointerleave']) b.addEventListener(up, give(false));
      box.appendChild(b);
    };
    keys.characters.forEach((c, i) => {
      add(i + ' ◀ ' + c.leftName, c.left, 'character ' + i + ', ' + c.leftName);
      add(c.rightName + ' ▶ ' + i, c.right, 'character ' + i + ', ' + c.rightName);
    });
    add('Esc', keys.escape, 'Escape: ends the run');
  }

  $('choose-folder').addEventListener('click', () => $('pick-folder').click());
  $('choose-files').addEventListener('click', () => $('pick-files').click());

  // What the page cannot go without: WebAssembly and WebGL. Without either it says so, plainly.
  // WebGL is looked for once a run ends before showing anything: a probe costs every visit.
  function sayMissing(lacking) {
    const main = document.querySelector('main');
    const heading = main.querySelector('h1');
    main.textContent = '';
    main.appendChild(heading);
    const p = document.createElement('p');
    p.className = 'plain';
    p.id = 'missing';
    p.textContent = 'This page runs stage in the browser and needs ' + lacking + ', which this browser ' +
      'lacks or has switched off. Switch it on in the browser\'s settings (for WebGL: hardware ' +
      'acceleration), or open the page in a current Chromium, Firefox or Safari; stage.exe on ' +
      'Windows and the Linux build need no browser.';
    main.appendChild(p);
    stage.missing = lacking;
  }
  function lacksWebGL() {
    const probe = document.createElement('canvas');
    return !(probe.getContext('webgl2') || probe.getContext('webgl'));
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    sayMissing('WebAssembly');
    return;
  }

  // The program compiled and the data unpacked at once (index.html asked for both), and the first
  // run's module made meanwhile.
  compileProgram();
  const loaded = Promise.all([fetchShipped(), fetchManifest(), fetchDataName()]);
  fitCanvas();
  ahead = makeProgram();
  ahead.catch(() => {});  // said when the run takes it
  loaded.then(([files, names, name]) => {
    shipped = files;
    manifest = names;
    shippedName = name;
    $('shipped').textContent = 'Back to ' + name;
    return start(shipped, 'shipped');
  }).catch((error) => status('The program could not be loaded: ' + error.message));
})();
