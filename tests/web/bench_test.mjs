// The bench in Chromium, Firefox and WebKit (see engines.mjs): the page's findings against
// stage-check's, frames of any sides and the page's GIF and PNG against stage-record's, in every
// engine installed here (STAGE_WEB_ENGINES, comma-separated, narrows them). Where a driver cannot choose a folder for the
// folder input, the folder is given as loose files dropped in the page, and a case whose layout
// loose files cannot give (a folder in other letter case, a folder in place of a file) is left out
// there and named.
// Environment (set by CMake): STAGE_SITE, STAGE_RECORD, STAGE_CHECK, STAGE_CASE_FOLDERS, STAGE_ASSETS,
// STAGE_SERVE, STAGE_ONE_FILE (stage-bench.html).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ENGINES, engineInstalled, filesUnder, launchEngine, stopDisplays } from './engines.mjs';

const { STAGE_SITE, STAGE_RECORD, STAGE_CHECK, STAGE_CASE_FOLDERS, STAGE_ASSETS, STAGE_SERVE, STAGE_ONE_FILE } = process.env;
const wanted = (process.env.STAGE_WEB_ENGINES || ENGINES.join(',')).split(',').filter((e) => e !== '');

let server = null;
let url = '';
let work = '';
let cases = [];  // { dir, code, what }

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'stage-bench-'));
  server = spawn(process.execPath, [STAGE_SERVE, STAGE_SITE, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /^http:\/\/127\.0\.0\.1:\d+\/$/m.exec(out);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error('the server exited with ' + code)));
  });
  // The checker's own table of broken folders, one per finding it must give.
  const dir = join(work, 'cases');
  execFileSync(STAGE_CASE_FOLDERS, [dir]);
  cases = readFileSync(join(dir, 'cases.txt'), 'utf8').split('\n').filter((l) => l !== '').map((line) => {
    const [name, code, what] = line.split('\t');
    return { dir: join(dir, name), code, what };
  });
});

after(() => {
  if (server) server.kill('SIGTERM');
  stopDisplays();
  rmSync(work, { recursive: true, force: true });
});

// The folder a user gives loose files of: .txt to Scripts/, .tga to Data/, .png to PNG9/.
const LOOSE = { txt: 'Scripts', tga: 'Data', png: 'PNG9' };
function looseLayout(files) {
  return files.every(({ path }) => {
    const parts = path.split('/');
    return parts.length === 2 && LOOSE[parts[1].split('.').pop().toLowerCase()] === parts[0];
  });
}

// Whether an empty folder stands where the program reads a file: no folder input lists it (a
// drag from a file manager does).
function hasFolderForFile(dir) {
  return readdirSync(dir, { recursive: true }).some((p) => {
    const full = join(dir, p);
    return /\.(txt|tga|png)$/i.test(p) && statSync(full).isDirectory() && readdirSync(full).length === 0;
  });
}

// Whether the folder is given to the page as it is on disk here: false when it holds a folder
// where a file is read, or when its layout is one loose files cannot give (and the driver cannot choose a folder).
function givable(engine, dir) {
  return !hasFolderForFile(dir) && (engine.choosesFolders || looseLayout(filesUnder(dir)));
}

// Gives dir to the page as a user does, and waits for its run's first frame.
async function give(engine, page, dir) {
  const runs = await page.evaluate(() => stage.runs);
  if (engine.choosesFolders) await page.chooseFolder('#pick-folder', dir);
  else await page.dropFiles(filesUnder(dir));
  await page.waitFor((n) => stage.runs > n && stage.firstFrame !== null && stage.findings !== null, runs);
}

// stage-check's JSON on dir, run inside it as the page runs it: paths are paths in the folder.
function stageCheck(dir) {
  const r = spawnSync(STAGE_CHECK, ['--format', 'json'], { cwd: dir });
  assert.ok(r.status === 0 || r.status === 1, 'stage-check exited with ' + r.status);
  return JSON.parse(r.stdout.toString());
}

function record(dir) {
  const png = join(dir + '-png');
  execFileSync(STAGE_RECORD, ['--dir', dir, '--ticks', '1', '--png', png, '--every', '1']);
  return readFileSync(join(png, 'tick_00001.png'));
}

// A copy of the shipped data, changed.
function dataFolder(name, change) {
  const dir = join(work, name);
  cpSync(STAGE_ASSETS, dir, { recursive: true });
  if (change) change(dir);
  return dir;
}

// An uncompressed 32-bit TGA of w x h, bottom row first, every pixel its own colour.
function patternTga(w, h) {
  const tga = Buffer.alloc(18 + w * h * 4);
  tga[2] = 2;
  tga.writeUInt16LE(w, 12);
  tga.writeUInt16LE(h, 14);
  tga[16] = 32;
  tga[17] = 8;
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const at = 18 + (y * w + x) * 4;
      tga[at] = (x * 255 / Math.max(1, w - 1)) | 0;
      tga[at + 1] = (y * 255 / Math.max(1, h - 1)) | 0;
      tga[at + 2] = ((x ^ y) * 37) & 255;
      tga[at + 3] = 255;
    }
  }
  return tga;
}

// Largest difference per channel between the run's first frame and a PNG, decoded by the browser.
function firstFrameDiff(page, png) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const ref = g.getImageData(0, 0, image.width, image.height).data;
    const ours = stage.firstFrame;
    let max = 0, at = -1;
    for (let i = 0; i < ours.length; ++i) {
      if (i % 4 === 3) continue;
      const d = Math.abs(ours[i] - ref[i]);
      if (d > max) { max = d; at = i >> 2; }
    }
    return { max, x: at % 640, y: Math.floor(at / 640) };
  }, png.toString('base64'));
}


// The registers panel as rows of the trace's CSV (header first).
function registersShown(page) {
  return page.evaluate(async () => {
    // The panels follow the tick shown at the next frame.
    while (stageBench.panelsTick !== stageBench.shownTick) await new Promise((r) => requestAnimationFrame(r));
    const table = document.getElementById('registers');
    const row = (tr) => Array.from(tr.cells).map((c) => c.textContent).join(',');
    return [row(table.tHead.rows[0])].concat(Array.from(table.tBodies[0].rows).map(row));
  });
}

// Clicks the control n times, each time waiting for the tick it shows.
function clickTicks(page, id, n) {
  return page.evaluate(async ({ id, n }) => {
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    for (let i = 0; i < n; ++i) {
      const before = stage.presents, shown = stageBench.shownTick;
      document.getElementById(id).click();
      while (stage.presents === before && stageBench.shownTick === shown) await frame();
    }
    return stageBench.shownTick;
  }, { id, n });
}

// Steps forward to tick t, pressing and releasing keys before the ticks the timeline gives.
async function stepTo(page, t, timeline) {
  let at = await page.evaluate(() => stageBench.shownTick);
  while (at < t) {
    for (const e of timeline.filter((e) => e.tick === at + 1)) {
      await (e.down ? page.keyDown(e.key) : page.keyUp(e.key));
    }
    // Keys are posted as they come: the program has them before the next tick.
    at = await clickTicks(page, 'forward', 1);
  }
}

// Gives a folder by how(), as the page watches it on disk, and waits for its run's first frame and
// its watch; observed: whether it is to be watched by the browser's FileSystemObserver or, false,
// by the page's poll.
async function watched(page, how, observed) {
  const runs = await page.evaluate(() => stage.runs);
  await how();
  await page.waitFor((n) => stage.runs > n && stage.firstFrame !== null && stage.findings !== null && stage.watching !== null, runs);
  return observed;
}

// Sets a control's value as the user does, by its input and change events.
function setControl(page, id, value) {
  return page.evaluate(({ id, value }) => {
    const el = document.getElementById(id);
    el.value = String(value);
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }, { id, value });
}

// The file a download link gives, as { name, bytes }: clicked and saved by the browser where the
// driver takes downloads (Chromium's); elsewhere the bytes of the link's blob, as the click would
// save them.
async function takeDownload(page, id) {
  if (page.download) return page.download('#' + id);
  const got = await page.evaluate(async (id) => {
    const link = document.getElementById(id);
    link.addEventListener('click', (e) => e.preventDefault(), { once: true });
    link.click();
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { name: link.download, b64: btoa(text) };
  }, id);
  return { name: got.name, bytes: Buffer.from(got.b64, 'base64') };
}

// Clicks one of the outputs' buttons and waits until it is made (or refused): the status line.
function makeOutput(page, button) {
  return page.evaluate(async (button) => {
    document.getElementById(button).click();
    const status = document.getElementById('output-status');
    while (status.textContent.endsWith('…')) await new Promise((r) => requestAnimationFrame(r));
    return status.textContent;
  }, button);
}

// Two pictures (GIF or PNG) decoded and compared as they play (tests/web/pictures.py, Pillow):
// each one's pictures and delays, the largest channel difference, whether the bytes are equal.
function comparePictures(a, b, start = 0) {
  const out = execFileSync('/usr/bin/python3', [join(dirname(fileURLToPath(import.meta.url)), 'pictures.py'), a, b, String(start)]);
  return JSON.parse(out.toString());
}

for (const name of ENGINES) {
  const skip = !wanted.includes(name) ? 'not asked for' : !engineInstalled(name) ? 'not installed' : false;
  describe(name, { skip }, () => {
    let engine = null;
    let page = null;
    before(async () => {
      engine = await launchEngine(name);
      page = await engine.newPage();
      await page.goto(url);
      await page.waitFor(() => window.stage && stage.firstFrame !== null && stage.findings !== null);
    });
    after(async () => {
      if (page) await page.close();
      if (engine) await engine.close();
    });

    test('findings in the page are stage-check --format json\'s: the shipped data, each finding code, a broken folder', async () => {
      assert.deepEqual(await page.evaluate(() => stage.findings), stageCheck(STAGE_ASSETS), 'the shipped data');
      const broken = dataFolder('broken', (dir) => {
        writeFileSync(join(dir, 'Scripts', 'scr_idle.txt'), Buffer.from([0x31, 0, 0x2c, 0xff, 0xfe, 10, 0x1a, 0x31]));
        truncateSync(join(dir, 'Data', 'hk01_03.tga'), 5);
        truncateSync(join(dir, 'Data', 'hk02_01.tga'), 0);
        rmSync(join(dir, 'PNG9'), { recursive: true });
      });
      const left = [];
      for (const c of [...cases, { dir: broken, code: 'broken', what: 'a broken folder' }]) {
        if (!givable(engine, c.dir)) {
          left.push(c.what);
          continue;
        }
        await give(engine, page, c.dir);
        assert.deepEqual(await page.evaluate(() => stage.findings), stageCheck(c.dir), c.what + ' (' + c.code + ')');
        // Each finding in the list carries its code's one-line text, from the checker's table.
        const untitled = await page.evaluate(() => {
          const texts = new Map(stage.facts().findingCodes);
          return Array.from(document.querySelectorAll('#findings button'), (b, i) => [stage.findings.findings[i].code, b.title])
            .filter(([code, title]) => title === '' || title !== texts.get(code));
        });
        assert.deepEqual(untitled, [], c.what);
      }
      if (left.length > 0) console.log(name + ': left out, as this driver cannot give them: ' + left.join('; '));
      assert.deepEqual(page.errors, []);
    });

    test('registers at ticks 1, 60 and 300 are stage-record --trace\'s rows, also after stepping back and scrubbing; session-keys.txt replays the run', async () => {
      // D held over ticks 30 to 89, Left over 120 to 199 (the browser's key names, the timeline's).
      const timeline = [{ tick: 30, down: true, key: 'd', name: 'D' }, { tick: 90, down: false, key: 'd', name: 'D' },
                        { tick: 120, down: true, key: 'ArrowLeft', name: 'Left' }, { tick: 200, down: false, key: 'ArrowLeft', name: 'Left' }];
      const keys = join(work, 'steps-keys.txt');
      writeFileSync(keys, timeline.map((e) => e.tick + ' ' + (e.down ? 'down ' : 'up ') + e.name + '\n').join(''));
      const trace = join(work, 'steps-trace.csv');
      execFileSync(STAGE_RECORD, ['--dir', dataFolder('steps'), '--ticks', '300', '--keys', keys, '--trace', trace]);
      const lines = readFileSync(trace, 'utf8').trimEnd().split('\n');
      const rowsOf = (t) => [lines[0]].concat(lines.filter((l) => l.startsWith(t + ',')));
      const held = await engine.newPage();
      await held.goto(url + '?paused');
      await held.waitFor(() => window.stage && stage.presents === 1 && stage.findings !== null);
      for (const t of [1, 60, 300]) {
        await stepTo(held, t, timeline);
        assert.deepEqual(await registersShown(held), rowsOf(t), 'tick ' + t);
      }
      assert.equal(await clickTicks(held, 'back', 240), 60);
      assert.deepEqual(await registersShown(held), rowsOf(60), 'tick 60, stepped back from 300');
      for (const t of [1, 300, 150]) {
        await setControl(held, 'scrub', t);
        await held.waitFor((n) => stageBench.shownTick === n, t);
        assert.deepEqual(await registersShown(held), rowsOf(t), 'tick ' + t + ', scrubbed to');
      }
      // The ticks after stay until the run changes: on to 300 again, the same rows.
      await stepTo(held, 300, []);
      assert.deepEqual(await registersShown(held), rowsOf(300), 'tick 300, stepped on again');
      // session-keys.txt, as the page's link gives it, replayed by stage-record: the same trace.
      const session = await held.evaluate(async () => {
        const link = document.getElementById('keys-download');
        link.addEventListener('click', (e) => e.preventDefault(), { once: true });
        link.click();
        return (await fetch(link.href)).text();
      });
      const sessionKeys = join(work, 'session-keys.txt');
      writeFileSync(sessionKeys, session);
      const replay = join(work, 'session-trace.csv');
      execFileSync(STAGE_RECORD, ['--dir', dataFolder('session'), '--ticks', '300', '--keys', sessionKeys, '--trace', replay]);
      assert.equal(readFileSync(replay, 'utf8'), readFileSync(trace, 'utf8'), 'session-keys.txt:\n' + session);
      assert.deepEqual(held.errors, []);
      await held.close();
    });

    test('the GIF of the run and of a range of ticks, and the PNG of the tick shown, are stage-record\'s for the same keys', async () => {
      // stage-record's outputs for a timeline: its GIF of ticks 1 to 120, and a PNG of each tick.
      const recorded = (label, timeline) => {
        const keys = join(work, label + '-keys.txt');
        writeFileSync(keys, timeline.map((e) => e.tick + ' ' + (e.down ? 'down ' : 'up ') + e.name + '\n').join(''));
        const ref = join(work, label + '-ref');
        execFileSync(STAGE_RECORD, ['--dir', dataFolder(label), '--ticks', '120', '--keys', keys,
                                    '--gif', ref + '.gif', '--png', ref]);
        return ref;
      };
      // D held over ticks 10 to 69: the clip has more colours than a palette holds, so it is
      // quantized.
      const walk = [{ tick: 10, down: true, key: 'd', name: 'D' }, { tick: 70, down: false, key: 'd', name: 'D' }];
      const first = recorded('outputs', walk);
      const held = await engine.newPage();
      await held.goto(url + '?paused');
      await held.waitFor(() => window.stage && stage.presents === 1 && stage.findings !== null);
      await stepTo(held, 120, walk);
      const how = held.download ? 'downloaded' : 'taken from the link\'s blob (the driver takes no downloads)';
      const mine = (file) => join(work, name + '-' + file.name);
      const take = async (link) => {
        const file = await takeDownload(held, link);
        writeFileSync(mine(file), file.bytes);
        return file;
      };
      const wholeRun = async (ref, what) => {
        // The range left empty: ticks 1 to the last run.
        await setControl(held, 'gif-from', '');
        await setControl(held, 'gif-to', '');
        assert.match(await makeOutput(held, 'make-gif'), /^The GIF of ticks 1 to 120 is ready/);
        const gif = await take('gif-download');
        assert.equal(gif.name, 'stage-ticks-1-120.gif');
        const whole = comparePictures(mine(gif), ref + '.gif');
        console.log(name + ': the GIF of ticks 1 to 120, ' + what + ' (' + how + '): ' + whole.a.pictures +
                    ' pictures, largest difference ' + whole.worst + ', bytes ' + (whole.sameBytes ? 'equal' : 'not equal') +
                    ' to stage-record\'s');
        assert.equal(whole.a.pictures, whole.b.pictures, what);
        assert.deepEqual(whole.a.delays, whole.b.delays, what);
        assert.ok(whole.worst <= 2, what + ': ' + JSON.stringify(whole));
        assert.equal(await held.evaluate(() => stageBench.shownTick), 120, 'held at the tick shown before');
      };
      await wholeRun(first, 'D held');

      // Ticks 40 to 100: stage-record's frames of ticks 40, 43, ..., 100 (65/100 s into its run).
      // The range has a palette of its own, chosen for its own colours: each pixel within the
      // quantizer's reach (32 a channel, as the writer's own tests hold it) of the frame's.
      await setControl(held, 'gif-from', 40);
      await setControl(held, 'gif-to', 100);
      assert.match(await makeOutput(held, 'make-gif'), /^The GIF of ticks 40 to 100 is ready/);
      const range = comparePictures(mine(await take('gif-download')), first, 13 * 5);
      assert.equal(range.a.delays.reduce((x, y) => x + y), 21 * 5, 'ticks 40, 43, ..., 100, 5/100 s each: ' + JSON.stringify(range.a));
      console.log(name + ': the GIF of ticks 40 to 100 against stage-record\'s frames: largest difference ' + range.worst);
      assert.ok(range.worst <= 32, JSON.stringify(range));
      // A range that holds none of the GIF's ticks (1, 4, 7, ...) is refused, and says so.
      await setControl(held, 'gif-from', 41);
      await setControl(held, 'gif-to', 42);
      assert.match(await makeOutput(held, 'make-gif'), /^No GIF of ticks 41 to 42: a GIF shows ticks 1, 4, 7/);

      // The PNG of the tick shown: at 120, then stepped back to 60.
      for (const tick of [120, 60]) {
        if (tick === 60) await setControl(held, 'scrub', 60);
        await held.waitFor((t) => stageBench.shownTick === t, tick);
        assert.match(await makeOutput(held, 'make-png'), new RegExp('^The PNG of tick ' + tick + ' is ready'));
        const png = await take('png-download');
        const tickName = 'tick_' + String(tick).padStart(5, '0') + '.png';
        assert.equal(png.name, tickName);
        const shot = comparePictures(mine(png), join(first, tickName));
        console.log(name + ': the PNG of tick ' + tick + ': largest difference ' + shot.worst + ', bytes ' +
                    (shot.sameBytes ? 'equal' : 'not equal') + ' to stage-record\'s');
        assert.ok(shot.worst <= 2, JSON.stringify(shot));
        assert.equal(await held.evaluate(() => stageBench.shownTick), tick);
      }

      assert.deepEqual(held.errors, []);
      await held.close();
    });

    test('speeds: x2 shows twice the ticks in the same time, x1/2 half', async () => {
      // Ticks a second at the speed shown, by the slope of tick against time over 2 s.
      const rate = () => page.evaluate(async () => {
        const points = [];
        // A run that stood still while its page was hidden catches up first.
        for (let i = 0; i < 30; ++i) await new Promise((r) => requestAnimationFrame(r));
        const start = performance.now();
        while (performance.now() - start < 2000) {
          await new Promise((r) => requestAnimationFrame(r));
          points.push([performance.now(), stage.presents]);
        }
        const n = points.length;
        const mt = points.reduce((a, p) => a + p[0], 0) / n, mi = points.reduce((a, p) => a + p[1], 0) / n;
        let num = 0, den = 0;
        for (const [t, i] of points) { num += (t - mt) * (i - mi); den += (t - mt) * (t - mt); }
        return 1000 * num / den;
      });
      // The shipped data running, whatever the tests before left (given again, a reload: past
      // the tick it replays to).
      await give(engine, page, STAGE_ASSETS);
      await page.waitFor(() => stageBench.shownTick > (stage.reloadedAt || 0));
      const rates = {};
      for (const speed of [1, 2, 0.5]) {
        await setControl(page, 'speed', speed);
        rates[speed] = await rate();
      }
      await setControl(page, 'speed', 1);
      console.log(name + ': ticks a second at x1, x2, x1/2: ' + [1, 2, 0.5].map((k) => rates[k].toFixed(1)).join(', '));
      assert.ok(Math.abs(rates[2] / rates[1] - 2) < 0.2, JSON.stringify(rates));
      assert.ok(Math.abs(rates[0.5] / rates[1] - 0.5) < 0.05, JSON.stringify(rates));
    });

    // WebKitWebDriver's screenshot here does not line up with the page's viewport pixel for
    // pixel, so WebKit's zoom is left to the others' test.
    test('zoom x2 shows each pixel of the tick as 2 x 2', { skip: name === 'webkit' && 'its screenshot is not the viewport pixel for pixel' }, async () => {
      const wide = await engine.newPage({ width: 1500, height: 1300 });
      await wide.goto(url + '?paused');
      await wide.waitFor(() => window.stage && stage.presents === 1 && stage.findings !== null);
      await setControl(wide, 'zoom', 2);
      // One tick, held: its pixels as drawn, then the screen as the browser shows it.
      await wide.evaluate(async () => {
        const next = stage.nextFrame();
        document.getElementById('forward').click();
        window.zoomTick = (await next).pixels;
      });
      await wide.waitFor(() => stage.zoom === 2 && devicePixelRatio === 1);
      const png = await wide.screenshot();
      const result = await wide.evaluate(async (b64) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + b64;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const shot = g.getImageData(0, 0, c.width, c.height).data;
        const r = document.getElementById('canvas').getBoundingClientRect();
        // The screenshot is of the viewport.
        const left = Math.round(r.left), top = Math.round(r.top);
        let worst = 0, lit = 0;
        // Every 7th pixel of the tick, against the 2 x 2 screen pixels it became.
        for (let y = 0; y < 480; y += 7) {
          for (let x = 0; x < 640; x += 7) {
            const i = (y * 640 + x) * 4;
            if (zoomTick[i] + zoomTick[i + 1] + zoomTick[i + 2] > 60) ++lit;
            for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
              const j = ((top + 2 * y + dy) * c.width + left + 2 * x + dx) * 4;
              for (let k = 0; k < 3; ++k) worst = Math.max(worst, Math.abs(shot[j + k] - zoomTick[i + k]));
            }
          }
        }
        return { worst, lit, size: [r.width, r.height], shot: [c.width, c.height] };
      }, png.toString('base64'));
      console.log(name + ': zoom x2 against the tick\'s pixels: largest difference ' + result.worst);
      assert.deepEqual(result.size, [1280, 960], JSON.stringify(result));
      assert.ok(result.lit > 40, JSON.stringify(result));
      assert.ok(result.worst <= 2, JSON.stringify(result));
      assert.deepEqual(wide.errors, []);
      await wide.close();
    });

    test('Tab reaches every control; 360 px wide, nothing scrolls sideways', async () => {
      const reached = new Set();
      const controls = await page.evaluate(() => Array.from(document.querySelectorAll('button, input, select, a[href], summary, canvas#canvas'))
        .filter((el) => el.getClientRects().length > 0 && !el.disabled)
        .map((el) => el.id || el.textContent.trim()));
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      for (let i = 0; i < controls.length + 5; ++i) {
        await page.keyDown('Tab');
        await page.keyUp('Tab');
        reached.add(await page.evaluate(() => {
          const el = document.activeElement;
          return el ? el.id || el.textContent.trim() : '';
        }));
      }
      assert.deepEqual(controls.filter((c) => !reached.has(c)), [], 'not reached by Tab');
      // The run still takes its keys once the canvas has the focus.
      const narrow = await engine.newPage({ width: 360, height: 800 });
      await narrow.goto(url);
      await narrow.waitFor(() => window.stage && stage.firstFrame !== null);
      const box = await narrow.evaluate(() => ({ inner: innerWidth, scroll: document.documentElement.scrollWidth,
                                                 client: document.documentElement.clientWidth }));
      if (box.inner !== 360) console.log(name + ': the window is ' + box.inner + ' px wide at the least');
      assert.ok(box.scroll <= box.client, JSON.stringify(box));
      assert.deepEqual(narrow.errors, []);
      await narrow.close();
    });

    test('touch keys move characters, where the driver sends touch', { skip: !['chromium'].includes(name) && 'its driver sends no touch here' }, async () => {
      const touched = await engine.newPage();
      await touched.goto(url);
      await touched.waitFor(() => window.stage && stage.firstFrame !== null && document.querySelectorAll('#touch-keys button').length === 7);
      const where = await touched.evaluate(() => {
        const b = Array.from(document.querySelectorAll('#touch-keys button')).find((e) => e.textContent === 'D ▶ 0');
        const r = b.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2, shown: r.width > 0 };
      });
      assert.ok(where.shown, 'the touch keys show on a touch screen');
      const x0 = () => touched.evaluate(() => {
        const regs = stageBench.registersOf ? null : null;
        return Number(document.getElementById('registers').tBodies[0].rows[0].cells[
          Array.from(document.getElementById('registers').tHead.rows[0].cells).findIndex((c) => c.textContent === 'posX')].textContent);
      });
      const before = await x0();
      await touched.touchStart(where.x, where.y);
      const from = await touched.evaluate(() => stage.presents);
      await touched.waitFor((n) => stage.presents > n + 90, from);
      await touched.touchEnd();
      const after = await x0();
      assert.ok(after - before > 20, 'character 0 walked right: posX ' + before + ' to ' + after);
      assert.deepEqual(touched.errors, []);
      await touched.close();
    });

    test('stage-bench.html opened from disk runs the shipped data, and files chosen in it', async () => {
      const one = await engine.newPage();
      await one.goto('file://' + STAGE_ONE_FILE);
      await one.waitFor(() => window.stage && stage.firstFrame !== null && stage.findings !== null);
      assert.ok((await firstFrameDiff(one, record(dataFolder('one-file-shipped')))).max <= 2, 'the shipped data');
      assert.deepEqual(await one.evaluate(() => stage.findings), stageCheck(STAGE_ASSETS));
      // The GIF and PNG writers work here too, on the page's own thread (a page from a file has no
      // other): the PNG of the tick shown, held.
      await one.evaluate(() => document.getElementById('play').click());
      assert.match(await makeOutput(one, 'make-png'), /^The PNG of tick \d+ is ready/);
      await one.evaluate(() => document.getElementById('play').click());
      const dir = dataFolder('one-file-sides', (d) => writeFileSync(join(d, 'Data', 'hk01_01.tga'), patternTga(100, 150)));
      const ref = record(dir);
      await give(engine, one, dir);
      assert.ok((await firstFrameDiff(one, ref)).max <= 2, 'the folder chosen');
      assert.deepEqual(one.errors, []);
      await one.close();
    });

    test('the frames panel names all 27 slots, and the refused and missing ones', async () => {
      const dir = dataFolder('frames-panel', (d) => {
        truncateSync(join(d, 'Data', 'hk01_01.tga'), 10);
        rmSync(join(d, 'Data', 'hk02_03.tga'));
      });
      await give(engine, page, dir);
      const slots = await page.evaluate(() => Array.from(document.querySelectorAll('#frames figcaption')).map((c) => c.textContent));
      assert.equal(slots.length, 27);
      const names = readFileSync(join(STAGE_SITE, 'stage-files.txt'), 'utf8').split('\n').filter((n) => n.startsWith('Data/'));
      names.forEach((n, i) => assert.ok(slots[i].startsWith('slot ' + (i + 1) + ' · ' + n), slots[i]));
      assert.equal(slots[0], 'slot 1 · Data/hk01_01.tga · refused: its header is cut short');
      assert.equal(slots[15], 'slot 16 · Data/hk02_03.tga · missing');
      assert.equal(slots.filter((t) => t.includes(' · refused') || t.includes(' · missing')).length, 2);
      // A frame shown is the decode's picture: lit where the figure stands.
      const lit = await page.evaluate(() => {
        const c = document.querySelector('#frames figure:nth-child(2) canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 3; i < d.length; i += 4) if (d[i] > 0) ++n;
        return [c.width, c.height, n];
      });
      assert.ok(lit[0] === 128 && lit[1] === 128 && lit[2] > 500, JSON.stringify(lit));
      assert.deepEqual(page.errors, []);
    });

    // The folder shown reloaded keeping the tick, the keys given replayed on the files as they are
    // now: given again by hand (every engine), or read again by the page itself where it watches
    // the folder on disk (File System Access, Chromium's): dropped from disk (FileSystemObserver),
    // or opened with the folder picker in a browser without FileSystemObserver (its poll).
    const reloads = [
      ['a folder given again reloads keeping the tick: the keys given replayed on the files as they are now', 'reload',
       (dir) => give(engine, page, dir), (dir) => give(engine, page, dir)],
      ['a folder dropped from disk is watched: a script changed on disk reloads it keeping the tick', 'reload-dropped',
       (dir) => watched(page, () => page.dropFolder(dir), true), null],
      ['a folder opened with the folder picker is watched, polled without FileSystemObserver: a change reloads it keeping the tick',
       'reload-opened', (dir) => watched(page, () => page.openFolder(dir, { hideObserver: true }), false), null],
    ];
    for (const [what, folder, giveFirst, giveAgain] of reloads) {
      const fsAccess = giveAgain === null && name !== 'chromium' && 'its browser has no File System Access';
      test(what, { skip: fsAccess }, async () => {
        const dir = dataFolder(folder);
        const runs = await page.evaluate(() => stage.runs);
        const observed = await giveFirst(dir);
        await page.evaluate(() => document.getElementById('play').click());  // held
        await page.keyDown('d');
        await clickTicks(page, 'forward', 40);
        await page.keyUp('d');
        const tick = await clickTicks(page, 'forward', 20);
        // The browser's observer takes a second or more to be in place (longer while the run
        // goes), the page polling until then.
        if (observed === true) await page.waitFor(() => stage.watching.observed);
        if (observed === false) assert.equal(await page.evaluate(() => stage.watching.observed), false);
        const session = await page.evaluate(async () => {
          const link = document.getElementById('keys-download');
          link.addEventListener('click', (e) => e.preventDefault(), { once: true });
          link.click();
          return (await fetch(link.href)).text();
        });
        // The idle script changed on disk (and the folder given again, where it is not watched).
        const script = join(dir, 'Scripts', 'scr_idle.txt');
        writeFileSync(script, readFileSync(script, 'latin1').replace('102,1 frame 1\n', '102,25 frame 25\n'), 'latin1');
        if (giveAgain !== null) await giveAgain(dir);
        await page.waitFor((t) => stage.reloadedAt === t && stageBench.shownTick === t, tick);
        assert.equal(await page.evaluate(() => stage.runs), runs + 2);
        const keys = join(work, folder + '-keys.txt');
        writeFileSync(keys, session);
        const trace = join(work, folder + '-trace.csv');
        execFileSync(STAGE_RECORD, ['--dir', dataFolder(folder + '-ref', (d) => cpSync(script, join(d, 'Scripts', 'scr_idle.txt'))),
                                    '--ticks', String(tick), '--keys', keys, '--trace', trace]);
        const lines = readFileSync(trace, 'utf8').trimEnd().split('\n');
        assert.deepEqual(await registersShown(page), [lines[0]].concat(lines.filter((l) => l.startsWith(tick + ','))),
                         'tick ' + tick + ' after the reload; keys:\n' + session);
        await page.evaluate(() => document.getElementById('play').click());  // running again
        assert.deepEqual(page.errors, []);
      });
    }

    test('the checker\'s time for the shipped data, measured in the page', async () => {
      await give(engine, page, STAGE_ASSETS);
      const ms = await page.evaluate(() => stage.checkTime);
      console.log(name + ': checker on the shipped data ' + ms.toFixed(1) + ' ms');
      assert.ok(Number.isFinite(ms));
    });

    test('frames of 100 x 150, 33 x 17 and 128 x 128 are drawn as stage-record draws them', async () => {
      for (const [w, h] of [[100, 150], [33, 17], [128, 128]]) {
        const dir = existsSync(join(work, 'sides-' + w + 'x' + h)) ? join(work, 'sides-' + w + 'x' + h)
          : dataFolder('sides-' + w + 'x' + h, (d) => writeFileSync(join(d, 'Data', 'hk01_01.tga'), patternTga(w, h)));
        const ref = record(dir);
        await give(engine, page, dir);
        const diff = await firstFrameDiff(page, ref);
        console.log(name + ': ' + w + ' x ' + h + ' against stage-record: largest difference ' + diff.max);
        assert.ok(diff.max <= 2, w + ' x ' + h + ': ' + JSON.stringify(diff));
      }
      assert.deepEqual(page.errors, []);
    });
  });
}

describe('a browser without WebGL gets a plain page saying so', () => {
  for (const name of ['chromium', 'firefox']) {
    const skip = !wanted.includes(name) ? 'not asked for' : !engineInstalled(name) ? 'not installed' : false;
    test(name, { skip }, async () => {
      const engine = await launchEngine(name, { webgl: false });
      const page = await engine.newPage();
      await page.goto(url);
      const text = await page.waitFor(() => window.stage && stage.missing !== null &&
                                             document.getElementById('missing').textContent);
      assert.match(text, /^This page runs stage in the browser and needs WebGL, which this browser lacks or has switched off\./);
      assert.equal(await page.evaluate(() => document.querySelector('h1').textContent.startsWith('stage bench')), true);
      assert.deepEqual(page.errors, []);
      await page.close();
      await engine.close();
    });
  }
});
