// stage's page in headless Chromium: the web build's site/ served on 127.0.0.1 by our server,
// every frame check against stage-record's frames (the Linux program on the same data), keys
// through Chromium's own input, and the run's debug.log against the Linux program's bytes.
// Environment (set by CMake): STAGE_SOURCE, STAGE_SITE, STAGE_RECORD, STAGE_CHECK, STAGE_ASSETS,
// STAGE_SERVE, STAGE_WEB_OUT.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync, unlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import zlib from 'node:zlib';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { dropFromDisk } from './engines.mjs';

const { STAGE_SOURCE, STAGE_SITE, STAGE_RECORD, STAGE_CHECK, STAGE_ASSETS, STAGE_SERVE, STAGE_WEB_OUT } = process.env;
const TITLE = 'K52807 : WASD, Arrows, IJKL (Vorlent) — stage bench';
// The characters' rows of the screen: each stands in its own 128-pixel band.
const BANDS = [[54, 182], [182, 310], [310, 438]];

let server = null;
let url = '';
let browser = null;
let work = '';

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'stage-web-'));
  server = spawn(process.execPath, [STAGE_SERVE, STAGE_SITE, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await address(server);
  // The network is closed: nothing of Chromium's own may try to reach it.
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find(existsSync);
  browser = await chromium.launch({ executablePath, headless: true, args });
});

// The address a server prints once it listens, "http://127.0.0.1:PORT/" on a line of its own.
function address(child) {
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (data) => {
      out += data;
      const m = /^http:\/\/127\.0\.0\.1:\d+\/$/m.exec(out);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error('the server exited with ' + code + ':\n' + out)));
  });
}

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
});

// A folder of the program's data to change, and stage-record's tick 1 and debug.log on it.
function dataFolder(name, change) {
  const dir = join(work, name);
  cpSync(STAGE_ASSETS, dir, { recursive: true });
  if (change) change(dir);
  return dir;
}

// Changes the idle script of a data folder to show frame n where it shows frame 1.
function firstIdleFrame(dir, n) {
  const script = join(dir, 'Scripts', 'scr_idle.txt');
  const text = readFileSync(script, 'latin1');
  assert.ok(text.includes('102,1 frame 1\n'));
  writeFileSync(script, text.replace('102,1 frame 1\n', '102,' + n + ' frame ' + n + '\n'), 'latin1');
}

// A PNG chunk: length, type, data and the CRC of type and data.
function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(Buffer.concat([Buffer.from(type, 'latin1'), data])));
  return Buffer.concat([head, data, crc]);
}

// The PNG at path with its image data's zlib stream (all IDAT chunks) replaced by change(stream),
// in one IDAT chunk.
function changePngStream(path, change) {
  const png = readFileSync(path);
  const chunks = [];
  for (let at = 8; at + 12 <= png.length;) {
    const length = png.readUInt32BE(at);
    chunks.push({ type: png.toString('latin1', at + 4, at + 8), data: png.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  const stream = Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.data));
  const out = [png.subarray(0, 8)];
  let placed = false;
  for (const c of chunks) {
    if (c.type !== 'IDAT') out.push(pngChunk(c.type, c.data));
    else if (!placed) { out.push(pngChunk('IDAT', change(stream))); placed = true; }
  }
  writeFileSync(path, Buffer.concat(out));
}

function record(dir, ticks) {
  const png = join(work, 'png-' + dir.split('/').pop() + '-' + ticks);
  execFileSync(STAGE_RECORD, ['--dir', dir, '--ticks', String(ticks), '--png', png, '--every', String(ticks)]);
  return { frame: readFileSync(join(png, 'tick_' + String(ticks).padStart(5, '0') + '.png')),
           log: readFileSync(join(dir, 'debug.log'), 'latin1') };
}

// A fresh page at the given device pixel ratio, its errors collected, the first frame shown.
async function openPage(dpr = 1, at = url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 1500 }, deviceScaleFactor: dpr });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push('console: ' + m.text()); });
  await page.goto(at);
  await firstFrame(page);
  return { page, errors, close: () => context.close() };
}

// The first frame, and the lines on the run's files and the findings the page gives after it.
function firstFrame(page) {
  return page.waitForFunction(() => window.stage && stage.firstFrame !== null && stage.findings !== null && !stage.ended, null,
                              { timeout: 30000 });
}

function ticksFrom(page, n) {
  return page.evaluate(() => stage.presents).then((now) =>
    page.waitForFunction((target) => stage.presents >= target, now + n, { timeout: 30000 }));
}

// Largest difference per channel between the run's first frame and a PNG, decoded by Chromium.
async function firstFrameDiff(page, png) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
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
    return { max, x: at % 640, y: Math.floor(at / 640), size: [image.width, image.height] };
  }, png.toString('base64'));
}

// The lit pixels of each character's band in the next frame: how many and their mean column.
function bands(page) {
  return page.evaluate(async (rows) => {
    const { pixels } = await stage.nextFrame();
    return rows.map(([top, bottom]) => {
      let count = 0, sumX = 0;
      for (let y = top; y < bottom; ++y) {
        for (let x = 0; x < 640; ++x) {
          const i = (y * 640 + x) * 4;
          if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 60) { ++count; sumX += x; }
        }
      }
      return { count, x: count ? sumX / count : 0 };
    });
  }, BANDS);
}

test('the page: title, the 640 x 480 canvas crisp at any pixel ratio, first frame within 5 s', async () => {
  for (const dpr of [1, 1.5, 2]) {
    const { page, errors, close } = await openPage(dpr);
    assert.equal(await page.title(), TITLE);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, ratio: devicePixelRatio,
               smoothing: getComputedStyle(c).imageRendering };
    });
    assert.deepEqual([box.w, box.h], [640, 480]);
    // A whole number of device pixels per canvas pixel (to the layout's 1/64 px), scaled up
    // without smoothing: nothing is blurred.
    const perPixel = Math.round(box.cssW * box.ratio / 640);
    assert.ok(perPixel >= 1 && perPixel === Math.floor(box.ratio), JSON.stringify(box));
    assert.ok(Math.abs(box.cssW * box.ratio - 640 * perPixel) <= box.ratio / 64, JSON.stringify(box));
    assert.ok(Math.abs(box.cssH * box.ratio - 480 * perPixel) <= box.ratio / 64, JSON.stringify(box));
    assert.equal(box.smoothing, 'pixelated');
    if (dpr === 1) {
      assert.deepEqual([box.cssW, box.cssH], [640, 480]);
      const at = await page.evaluate(() => stage.firstFrameTime);
      assert.ok(at < 5000, 'first frame ' + at + ' ms after navigation');
      await ticksFrom(page, 30);
      await page.locator('main').screenshot({ path: join(STAGE_WEB_OUT, 'page.png') });
      console.log('first frame ' + Math.round(at) + ' ms after navigation');
    }
    assert.deepEqual(errors, []);
    await close();
  }
});

test('the loading bar is shown while the data loads, with its bytes', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  let release = null;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/stage-data.tar.gz', async (route) => { await held; await route.continue(); });
  await page.goto(url);
  await page.waitForFunction(() => window.stage !== undefined);
  assert.ok(await page.isVisible('#loading-line'));
  assert.match(await page.textContent('#loading-text'), /^Loading/);
  release();
  await firstFrame(page);
  const size = readFileSync(join(STAGE_SITE, 'stage-data.tar.gz')).length;
  assert.deepEqual(await page.evaluate(() => stage.loaded), { got: size, total: size });
  assert.ok(await page.isHidden('#loading-line'));
  await context.close();
});

test('a repeat visit fetches no byte of an unchanged file; the program comes gzipped', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  let responses = [];
  page.on('response', (r) => responses.push(r));
  await page.goto(url);
  await firstFrame(page);
  const wasm = responses.find((r) => r.url().endsWith('/stage.wasm'));
  assert.equal(await wasm.headerValue('content-encoding'), 'gzip');
  assert.ok(await wasm.headerValue('etag'));
  responses = [];
  await page.reload();
  await firstFrame(page);
  const fetched = [];
  for (const r of responses) {
    const { responseBodySize } = await r.request().sizes();
    if (r.url().startsWith('http') && responseBodySize > 0) fetched.push(r.url() + ' ' + r.status() + ' ' + responseBodySize);
  }
  assert.ok(responses.length >= 5, responses.map((r) => r.url()).join());
  assert.deepEqual(fetched, []);
  await context.close();
});

test('60 ticks a second, by the presents of 5 seconds', async () => {
  const { page, errors, close } = await openPage();
  await ticksFrom(page, 30);
  const start = await page.evaluate(() => stage.presents);
  await page.waitForFunction((n) => stage.presents >= n, start + 300, { timeout: 60000 });
  // The slope of present number against present time (least squares): a late frame or two on
  // a busy machine moves it little, while a program off its pace moves every point.
  const rate = await page.evaluate((from) => {
    const times = stage.presentTimes;
    const first = stage.presents - times.length;
    const pts = [];
    for (let k = 0; k < times.length; ++k) if (first + k >= from) pts.push([times[k], first + k]);
    const n = pts.length;
    const mt = pts.reduce((s, p) => s + p[0], 0) / n, mi = pts.reduce((s, p) => s + p[1], 0) / n;
    let num = 0, den = 0;
    for (const [t, i] of pts) { num += (t - mt) * (i - mi); den += (t - mt) * (t - mt); }
    return { perSecond: 1000 * num / den, points: n, span: pts[n - 1][0] - pts[0][0] };
  }, start);
  console.log('ticks a second: ' + rate.perSecond.toFixed(2) + ' over ' + Math.round(rate.span) + ' ms');
  assert.ok(rate.span > 4500, JSON.stringify(rate));
  assert.ok(Math.abs(rate.perSecond - 60) <= 1, JSON.stringify(rate));
  assert.deepEqual(errors, []);
  await close();
});

test('held up for 2 s, the run catches up with its clock, as the desktop program does', async () => {
  const { page, errors, close } = await openPage();
  await ticksFrom(page, 30);
  // Where the run's clock stands: a present never comes before its tick is due, so the earliest
  // phase among the presents so far is the clock's (a loaded machine may run some of them late).
  const phase = await page.evaluate(() => {
    const times = stage.presentTimes, first = stage.presents - times.length;
    // Present 0 is start-up's black frame, before the clock starts.
    return Math.min(...times.map((t, i) => t - (first + i) * 1000 / 60).filter((_, i) => first + i >= 1));
  });
  // The page's own thread busy: no frame, no tick.
  await page.evaluate(() => { const t = performance.now(); while (performance.now() - t < 2000); });
  // Ticks run back to back until they are due again (at 60 a second on that clock), never ahead.
  const lag = await page.waitForFunction((at) => {
    const behind = (performance.now() - at) * 0.06 - stage.presents;
    return behind <= 2 ? { behind } : false;
  }, phase, { timeout: 5000 });
  const { behind } = await lag.jsonValue();
  assert.ok(behind >= -2, 'ahead of the clock by ' + -behind + ' ticks');
  assert.deepEqual(errors, []);
  await close();
});

test('the first frame is stage-record\'s tick 1 within 2 per channel', async () => {
  const ref = record(dataFolder('shipped'), 1);
  const { page, errors, close } = await openPage();
  const diff = await firstFrameDiff(page, ref.frame);
  assert.deepEqual(diff.size, [640, 480]);
  console.log('first frame against stage-record\'s tick 1: largest difference ' + diff.max);
  assert.ok(diff.max <= 2, JSON.stringify(diff));
  assert.deepEqual(errors, []);
  await close();
});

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
      tga[at] = (x * 255 / Math.max(1, w - 1)) | 0;      // blue across
      tga[at + 1] = (y * 255 / Math.max(1, h - 1)) | 0;  // green up
      tga[at + 2] = ((x ^ y) * 37) & 255;                 // red in a grain
      tga[at + 3] = 255;
    }
  }
  return tga;
}

// The first frame's pixels lit in green where character 0 stands.
function litInBandZero(page) {
  return page.evaluate(() => {
    let n = 0;
    for (let y = 54; y < 182; ++y) for (let x = 0; x < 640; ++x) if (stage.firstFrame[(y * 640 + x) * 4 + 1] > 40) ++n;
    return n;
  });
}

test('frames of any sides are drawn as on Linux: 100 x 150, 33 x 17 and 128 x 128', async () => {
  // WebGL 2 as browsers give it; then a browser with WebGL 1 only, where such a frame is at least drawn.
  for (const webgl1 of [false, true]) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 1500 } });
    if (webgl1) {
      await context.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
        };
      });
    }
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push('page error: ' + e.message));
    await page.goto(url);
    await firstFrame(page);
    for (const [w, h] of [[100, 150], [33, 17], [128, 128]]) {
      const label = 'sides-' + w + 'x' + h;
      // Every character stands in frame 1 at tick 1.
      const folder = existsSync(join(work, label)) ? join(work, label)
        : dataFolder(label, (dir) => writeFileSync(join(dir, 'Data', 'hk01_01.tga'), patternTga(w, h)));
      const ref = record(folder, 1);
      await page.setInputFiles('#pick-folder', folder);
      await page.waitForFunction((l) => stage.source === l + '/', label);
      await firstFrame(page);
      const diff = await firstFrameDiff(page, ref.frame);
      const name = (webgl1 ? 'WebGL 1: ' : '') + w + ' x ' + h;
      console.log(name + ' frame against stage-record\'s tick 1: largest difference ' + diff.max);
      if (!webgl1 || (w === 128 && h === 128)) assert.ok(diff.max <= 2, name + ': ' + JSON.stringify(diff));
      // Not black: the frame's own colours show where character 0 stands.
      const lit = await litInBandZero(page);
      assert.ok(lit > 1000, name + ': ' + lit + ' lit pixels');
    }
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('holding D, Left and L walks characters 0, 1 and 2; the others stay', async () => {
  const { page, errors, close } = await openPage();
  await ticksFrom(page, 10);
  // key, the character it moves, the way it walks
  const cases = [['d', 0, 1], ['ArrowLeft', 1, -1], ['l', 2, 1]];
  for (const [key, who, way] of cases) {
    const before = await bands(page);
    await page.keyboard.down(key);
    await ticksFrom(page, 60);
    const held = await bands(page);
    await page.keyboard.up(key);
    await ticksFrom(page, 20);
    const moved = held.map((b, i) => b.x - before[i].x);
    assert.ok(moved[who] * way > 20, key + ': ' + JSON.stringify(moved));
    for (let i = 0; i < 3; ++i) {
      if (i !== who) assert.ok(Math.abs(moved[i]) < 4, key + ': ' + JSON.stringify(moved));
    }
  }
  assert.deepEqual(errors, []);
  await close();
});

test('a chosen folder with one changed script runs it', async () => {
  // The idle script's first frame becomes the first turn frame, in a folder named data: one named
  // like Data/ in other letter case, holding Data/ itself.
  const folder = dataFolder('data', (dir) => firstIdleFrame(dir, 25));
  const ref = record(folder, 1);
  const shipped = record(dataFolder('shipped-again'), 1);
  // A folder that holds none of the program's folders (their names differ in case) changes
  // nothing: the shipped run goes on.
  const notData = join(work, 'not-data');
  cpSync(join(STAGE_ASSETS, 'Scripts'), join(notData, 'scripts'), { recursive: true });
  const { page, errors, close } = await openPage();
  await firstFrame(page);
  await page.setInputFiles('#pick-folder', notData);
  await page.waitForFunction(() => /holds none/.test(document.getElementById('status').textContent));
  assert.equal(await page.textContent('#status'),
               'not-data/ holds none of Scripts/, Data/ and PNG9/ (names are matched with their case: ' +
               'scripts/ would be Scripts/): the run goes on as it was.');
  await ticksFrom(page, 10);
  assert.equal(await page.evaluate(() => [stage.source, stage.ended].join()), 'shipped,false');
  await page.setInputFiles('#pick-folder', folder);
  await page.waitForFunction(() => stage.source === 'data/');
  await firstFrame(page);
  assert.ok((await firstFrameDiff(page, ref.frame)).max <= 2);
  assert.ok((await firstFrameDiff(page, shipped.frame)).max > 50, 'the changed script shows');
  assert.deepEqual(await page.evaluate(() => stage.notes), []);
  // Back to the shipped data while the folder's run goes on: it is closed, and the shipped data runs.
  await page.click('#shipped');
  await page.waitForFunction(() => stage.source === 'shipped');
  await firstFrame(page);
  assert.ok((await firstFrameDiff(page, shipped.frame)).max <= 2);
  assert.ok(await page.isHidden('#shipped'));
  assert.deepEqual(errors, []);
  await close();
});

test('dropped files: a refused TGA shows white and a missing one is named', async () => {
  const folder = dataFolder('broken', (dir) => {
    truncateSync(join(dir, 'Data', 'hk01_01.tga'), 10);
    unlinkSync(join(dir, 'Data', 'hk01_02.tga'));
  });
  const ref = record(folder, 1);
  const { page, errors, close } = await openPage();
  const files = ['Scripts/scr_idle.txt', 'Scripts/scr_turn.txt', 'Scripts/scr_walk.txt', 'PNG9/hk01_01.png']
    .concat(Array.from({ length: 13 }, (_, i) => 'Data/hk01_' + String(i + 1).padStart(2, '0') + '.tga'))
    .concat(Array.from({ length: 11 }, (_, i) => 'Data/hk02_' + String(i + 1).padStart(2, '0') + '.tga'))
    .concat(Array.from({ length: 3 }, (_, i) => 'Data/hk03_' + String(i + 1).padStart(2, '0') + '.tga'))
    .filter((f) => existsSync(join(folder, f)))
    .map((f) => [f.split('/').pop(), readFileSync(join(folder, f)).toString('base64')]);
  // The files alone, as a browser gives them when it gives no folder entries.
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const [name, b64] of list) {
      transfer.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
    }
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, files);
  await page.waitForFunction(() => stage.source === 'the dropped files');
  await firstFrame(page);
  assert.ok((await firstFrameDiff(page, ref.frame)).max <= 2);
  // Character 0 stands in frame 1, the refused file: a white rectangle.
  const centre = await page.evaluate(() => Array.from(stage.firstFrame.slice((118 * 640 + 164) * 4, (118 * 640 + 164) * 4 + 3)));
  assert.deepEqual(centre, [255, 255, 255]);
  const notes = await page.evaluate(() => stage.notes);
  assert.equal(notes.length, 2, JSON.stringify(notes));
  assert.match(notes[0], /^Data\/hk01_01\.tga is refused \(its header is cut short\): its frame shows as a white rectangle\.$/);
  assert.match(notes[1], /^Data\/hk01_02\.tga is missing: its frame shows as a white rectangle\.$/);
  assert.equal(await page.locator('#files li').count(), 2);
  assert.deepEqual(errors, []);
  await close();
});

test('the test image\'s check: the page names the PNG the Linux program refuses, and only that', async () => {
  // How the image data's zlib stream is changed, and whether the program still takes the file.
  const cases = [
    ['as it is', (z) => z, false],
    ['bytes after the stream\'s end', (z) => Buffer.concat([z, Buffer.from([0, 1, 2, 3])]), false],
    ['a wrong checksum', (z) => Buffer.concat([z.subarray(0, z.length - 1), Buffer.from([z[z.length - 1] ^ 1])]), true],
    ['cut short', (z) => z.subarray(0, z.length - 4), true],
    ['one byte more inflated', (z) => zlib.deflateSync(Buffer.concat([zlib.inflateSync(z), Buffer.from([0])])), true],
  ];
  const { page, errors, close } = await openPage();
  for (const [name, change, refused] of cases) {
    const label = 'png-' + name.replace(/[^a-z]+/g, '-');
    const folder = dataFolder(label, (dir) => changePngStream(join(dir, 'PNG9', 'hk01_01.png'), change));
    const check = JSON.parse(execFileSync(STAGE_CHECK, ['--format', 'json', folder]).toString());
    const linux = check.findings.some((f) => f.file === 'PNG9/hk01_01.png' && f.code === 'test-image-unreadable');
    assert.equal(linux, refused, name + ': stage-check');
    await page.setInputFiles('#pick-folder', folder);
    await page.waitForFunction((l) => stage.source === l + '/', label);
    await firstFrame(page);
    const notes = await page.evaluate(() => stage.notes);
    const web = notes.some((n) => n.startsWith('PNG9/hk01_01.png is refused (its compressed data is broken)'));
    assert.equal(web, refused, name + ': ' + JSON.stringify(notes));
    assert.equal(notes.length, refused ? 1 : 0, name + ': ' + JSON.stringify(notes));
  }
  assert.deepEqual(errors, []);
  await close();
});

// The file at path with its bytes changed in place by change(bytes).
function changeBytes(path, change) {
  const bytes = readFileSync(path);
  change(bytes);
  writeFileSync(path, bytes);
}

// The test image at path with its IHDR's data changed by change(data).
function changeIhdr(path, change) {
  const png = readFileSync(path);
  const length = png.readUInt32BE(8);
  const data = Buffer.from(png.subarray(16, 16 + length));
  change(data);
  writeFileSync(path, Buffer.concat([png.subarray(0, 8), pngChunk('IHDR', data), png.subarray(20 + length)]));
}

// An empty folder in place of the file at path, which the program cannot open.
function inPlace(path) {
  rmSync(path);
  mkdirSync(path);
}

test('every refusal of a frame file and of the test image shows its own text on the page', async () => {
  // One bad frame file per reason, each in a slot of its own, with the text the page must give.
  const frames = [
    ['ShortHeader', (p) => truncateSync(p, 10), 'its header is cut short'],
    ['HeaderBlock', (p) => changeBytes(p, (t) => { t[2] = 10; }), 'it is not an uncompressed true-colour TGA'],
    ['ZeroSize', (p) => changeBytes(p, (t) => { t.writeUInt16LE(0, 12); }), 'its width or height is 0'],
    ['Depth', (p) => changeBytes(p, (t) => { t[16] = 16; }), 'its depth is neither 24 nor 32 bits'],
    ['TooLarge', (p) => changeBytes(p, (t) => { t.writeUInt16LE(8193, 14); }), 'its width or height is over 8192'],
    ['ShortPixels', (p) => truncateSync(p, 18 + 100), 'its pixels are cut short'],
    ['CannotOpen', inPlace, 'cannot be opened'],
  ];
  // One bad test image per reason: a run each, as the program reads one.
  const images = [
    ['FileTooLarge', (p) => writeFileSync(p, Buffer.concat([readFileSync(p), Buffer.alloc(32 << 20)])),
     'it is larger than 32 MiB'],
    ['NotPng', (p) => changeBytes(p, (b) => { b[1] = 0x51; }), 'it is not a PNG'],
    ['BadChunks', (p) => truncateSync(p, 8 + 12), 'its chunks are broken'],
    ['Unsupported', (p) => changeIhdr(p, (d) => { d[8] = 16; }), 'it is a PNG the program does not read'],
    ['TooLarge', (p) => changeIhdr(p, (d) => { d.writeUInt32BE(2049, 0); }), 'it is larger than 2048 x 2048'],
    ['BadStream', (p) => changePngStream(p, (z) => z.subarray(0, z.length - 4)), 'its compressed data is broken'],
    ['CannotOpen', inPlace, 'cannot be opened'],
  ];
  // No folder makes this one: the page's memory (2 GiB) holds the largest frame (8192 x 8192,
  // 256 MiB) many times over, and it would take eight such frames, 2 GiB of files read into the
  // page, to fill it. Its text is still the program's.
  const unreachable = { tga: { NoMemory: 'there is no memory for it' }, png: {} };
  const { page, errors, close } = await openPage();
  const cdp = await page.context().newCDPSession(page);
  const facts = await page.evaluate(() => stage.facts());
  const tgaTexts = frames.map((c) => c[2]).concat(Object.values(unreachable.tga));
  const pngTexts = images.map((c) => c[2]).concat(Object.values(unreachable.png));
  // Every reason the program has is here once: its code 0 is no refusal.
  assert.deepEqual(facts.tgaRefusals.slice(1).sort(), tgaTexts.sort());
  assert.deepEqual(facts.pngRefusals.slice(1).sort(), pngTexts.sort());
  // The checker's codes come with the facts too, as stage-check --format json names them.
  assert.ok(facts.findingCodes.some(([code]) => code === 'test-image-unreadable'));
  const frameNote = (slot, text) => 'Data/hk01_0' + slot + '.tga is refused (' + text + '): its frame shows as a white rectangle.';
  const imageNote = (text) => 'PNG9/hk01_01.png is refused (' + text + '): the start-up test image is not loaded (nothing shows).';
  for (let run = 0; run < images.length; ++run) {
    const label = 'refusals-' + run;
    const folder = dataFolder(label, (dir) => {
      if (run === 0) frames.forEach(([, change], i) => change(join(dir, 'Data', 'hk01_0' + (i + 1) + '.tga')));
      images[run][1](join(dir, 'PNG9', 'hk01_01.png'));
    });
    // A folder in place of a file: the folder input lists no empty folder, a drag from disk does.
    if (run === 0 || images[run][1] === inPlace) await dropFromDisk(cdp, [folder]);
    else await page.setInputFiles('#pick-folder', folder);
    await page.waitForFunction((l) => stage.source === l + '/', label);
    await firstFrame(page);
    const expected = (run === 0 ? frames.map(([, , text], i) => frameNote(i + 1, text)) : []).concat([imageNote(images[run][2])]);
    assert.deepEqual(await page.evaluate(() => stage.notes), expected, images[run][0]);
    assert.deepEqual(await page.locator('#files li').allTextContents(), expected);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('Escape ends the run, debug.log is the Linux program\'s, and the run starts again', async () => {
  const ref = record(dataFolder('log'), 120);
  const { page, errors, close } = await openPage();
  await ticksFrom(page, 60);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => stage.ended);
  assert.equal(await page.evaluate(() => stage.exitCode), 0);
  assert.equal(await page.evaluate(() => stage.log()), ref.log);
  assert.match(await page.locator('#status').textContent(), /The run has ended/);
  // The log on the page, and the download, are the same bytes.
  await page.waitForFunction((text) => document.getElementById('log').textContent === text, ref.log);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(readFileSync(await download.path(), 'latin1'), ref.log);
  await page.click('#again');
  await firstFrame(page);
  await ticksFrom(page, 5);
  assert.ok(await page.evaluate(() => !stage.ended && stage.presents > 5));
  assert.deepEqual(errors, []);
  await close();
});

test('files with the program\'s bounds: a 3 GB sparse script read in part, two data folders refused, loose picks adding up', async () => {
  // A script of 3 GB (sparse: its text, then zeros): the program reads its first 1 MiB.
  const huge = dataFolder('huge-script', (dir) => truncateSync(join(dir, 'Scripts', 'scr_walk.txt'), 3 * 1024 ** 3));
  const ref = record(huge, 1);
  const check = JSON.parse(execFileSync(STAGE_CHECK, ['--format', 'json'], { cwd: huge }).toString());
  const { page, errors, close } = await openPage();
  await page.setInputFiles('#pick-folder', huge);
  await page.waitForFunction(() => stage.source === 'huge-script/' && stage.firstFrame !== null && stage.findings !== null,
                             null, { timeout: 30000 });
  assert.ok((await firstFrameDiff(page, ref.frame)).max <= 2);
  assert.deepEqual(await page.evaluate(() => stage.findings), check);
  assert.match(await page.textContent('#status'), /^Running huge-script\//);
  // Two data folders in one: refused, naming both; the run goes on.
  const two = join(work, 'two');
  cpSync(STAGE_ASSETS, join(two, 'first'), { recursive: true });
  cpSync(STAGE_ASSETS, join(two, 'second'), { recursive: true });
  await page.setInputFiles('#pick-folder', two);
  await page.waitForFunction(() => /data folders/.test(document.getElementById('status').textContent));
  assert.equal(await page.textContent('#status'),
               'This holds 2 data folders, two/first/ and two/second/: give one at a time. The run goes on as it was.');
  assert.equal(await page.evaluate(() => stage.source), 'huge-script/');
  // Loose files in two picks: the scripts, then the frames and the test image, add up.
  const shipped = record(dataFolder('loose-shipped'), 1);
  const names = (folder) => readFileSync(join(STAGE_SITE, 'stage-files.txt'), 'utf8').split('\n')
    .filter((n) => n.startsWith(folder + '/')).map((n) => join(STAGE_ASSETS, n));
  const runs = await page.evaluate(() => stage.runs);
  await page.setInputFiles('#pick-files', names('Scripts'));
  await page.waitForFunction((n) => stage.runs === n + 1 && stage.firstFrame !== null && stage.findings !== null, runs);
  assert.equal((await page.evaluate(() => stage.notes)).length, 28);
  await page.setInputFiles('#pick-files', names('Data').concat(names('PNG9')));
  await page.waitForFunction((n) => stage.runs === n + 2 && stage.firstFrame !== null && stage.findings !== null, runs);
  assert.deepEqual(await page.evaluate(() => stage.notes), []);
  assert.ok((await firstFrameDiff(page, shipped.frame)).max <= 2);
  assert.deepEqual(errors, []);
  await close();
});

test('./run --web DIR serves the page with DIR\'s data on 127.0.0.1, a site per folder: two folders of the same name side by side; Ctrl+C stops them', async () => {
  // Two folders named alike, each showing its own idle frame first, served at the same time.
  const folders = [[14, 'side-one'], [20, 'side-two']].map(([frame, parent]) => {
    mkdirSync(join(work, parent));
    const dir = dataFolder(join(parent, 'served'), (d) => firstIdleFrame(d, frame));
    return { dir, ref: record(dir, 1) };
  });
  // The second is started once the first serves (both build the same web build first).
  const runs = [];
  const served = [];
  try {
    for (const { dir } of folders) {
      const run = spawn('bash', [join(STAGE_SOURCE, 'run'), '--web', dir],
                        { env: { ...process.env, STAGE_WEB_PORT: '0' }, stdio: ['ignore', 'pipe', 'inherit'] });
      runs.push({ run, exited: new Promise((resolve) => run.on('exit', (code, signal) => resolve({ code, signal }))) });
      served.push(await address(run));
    }
    assert.notEqual(served[0], served[1]);
    const pages = [];
    for (const at of served) pages.push(await openPage(1, at));
    for (let i = 0; i < 2; ++i) {
      const { page, errors } = pages[i];
      assert.ok((await firstFrameDiff(page, folders[i].ref.frame)).max <= 2, 'folder ' + (i + 1) + '\'s own scripts');
      assert.ok((await firstFrameDiff(page, folders[1 - i].ref.frame)).max > 2, 'not the other folder\'s');
      // The page names the folder, not the shipped data.
      assert.equal(await page.textContent('#status'), 'Running the data of served/. Esc ends the run.');
      assert.equal(await page.textContent('#shipped'), 'Back to the data of served/');
      assert.deepEqual(errors, []);
    }
    for (const { close } of pages) await close();
  } finally {
    for (const { run } of runs) run.kill('SIGINT');
  }
  for (const { exited } of runs) assert.deepEqual(await exited, { code: 0, signal: null });
});
