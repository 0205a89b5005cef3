// The bench in Chromium, Firefox and WebKit (see engines.mjs): the page's findings against
// stage-check's, and frames of any sides against stage-record's, in every engine installed here
// (STAGE_WEB_ENGINES, comma-separated, narrows them). Where a driver cannot choose a folder for the
// folder input, the folder is given as loose files dropped in the page, and a case whose layout
// loose files cannot give (a folder in other letter case, a folder in place of a file) is left out
// there and named.
// Environment (set by CMake): STAGE_SITE, STAGE_RECORD, STAGE_CHECK, STAGE_CASE_FOLDERS, STAGE_ASSETS,
// STAGE_SERVE.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ENGINES, engineInstalled, filesUnder, launchEngine, stopDisplays } from './engines.mjs';

const { STAGE_SITE, STAGE_RECORD, STAGE_CHECK, STAGE_CASE_FOLDERS, STAGE_ASSETS, STAGE_SERVE } = process.env;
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
      }
      if (left.length > 0) console.log(name + ': left out, as this driver cannot give them: ' + left.join('; '));
      assert.deepEqual(page.errors, []);
    });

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
