// The bench's budgets, side by side in one run, in Debian's headless Chromium (playwright-core):
// the bytes of everything but the data, gzipped (budget 300 KB); the first frame against a
// minimal emscripten WebGL page built the same way (bench/web_minimal.cpp, budget 2x), each
// median (and quartiles) of ROUNDS fresh visits, the two pages' visits taking turns so that both
// meet the same load; ticks a second with the registers panel shown
// (budget 60); and the main thread's busy time over 5 s with the registers panel shown against
// the plain run (the same page, the panel hidden; budget 1.5x), the minimal page's beside them,
// and the same with a copy of the shipped data dragged from disk and watched by the page's poll
// (FileSystemObserver hidden: the costlier way to watch).
// Usage: node bench/web_budgets.mjs [BUILD_WEB] [ROUNDS]   (tests/web/node_modules installed)
import { spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync, constants } from 'node:zlib';

const source = dirname(dirname(fileURLToPath(import.meta.url)));
const buildWeb = process.argv[2] || join(source, 'build-web');
const rounds = Number(process.argv[3] || 5);
const { chromium } = createRequire(join(source, 'tests', 'web', 'package.json'))('playwright-core');
const { dropFromDisk } = await import(join(source, 'tests', 'web', 'engines.mjs'));
const site = join(buildWeb, 'site');
const minimal = join(buildWeb, 'minimal-site');

// Everything the page fetches but the data, gzipped as the server sends it.
const code = ['index.html', 'page.js', 'findings.js', 'bench.js', 'frames.js', 'outputs.js', 'watch.js', 'page.css',
              'stage.js', 'stage.wasm', 'stage-files.txt', 'stage-data-name.txt'];
const gzipped = code.reduce((sum, f) => sum + gzipSync(readFileSync(join(site, f)), { level: constants.Z_BEST_COMPRESSION }).length, 0);

function serve(dir) {
  const child = spawn(process.execPath, [join(source, 'tools', 'web', 'serve.mjs'), dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^http:\/\/127\.0\.0\.1:\d+\/$/m.exec(out);
      if (m) resolve({ url: m[0], stop: () => child.kill('SIGTERM') });
    });
  });
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const args = ['--disable-background-networking', '--disable-component-update', '--no-first-run'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find(existsSync),
                                        headless: true, args });
const benchSite = await serve(site);
const minimalSite = await serve(minimal);

// The first frame after navigation of each page, a fresh context (nothing cached) each visit,
// the pages taking turns; each page's times, sorted.
async function firstFrames(pages) {
  const times = pages.map(() => []);
  for (let i = 0; i < rounds; ++i) {
    for (const [k, { url, when }] of pages.entries()) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(url);
      times[k].push(await (await page.waitForFunction(when, null, { timeout: 30000 })).jsonValue());
      await context.close();
    }
  }
  return times.map((t) => t.sort((a, b) => a - b));
}
const quartile = (sorted, q) => sorted[Math.round((sorted.length - 1) * q)];

// The main thread's busy time (CDP TaskDuration) over 5 s once the page runs; ticks a second.
// watched: a folder to drag onto the page from disk and have it watched, by its poll.
async function busy(url, ready, plain = false, watched = null) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(ready, null, { timeout: 30000 });
  if (plain) await page.click('#show-registers');
  const cdp = await context.newCDPSession(page);
  if (watched !== null) {
    await page.evaluate(() => { window.FileSystemObserver = undefined; });
    await dropFromDisk(cdp, [watched]);
    await page.waitForFunction(() => stage.watching !== null && stage.firstFrame !== null && stage.findings !== null,
                               null, { timeout: 30000 });
  }
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const ticks = () => page.evaluate(() => (window.stage ? stage.presents : 0));
  const [t0, k0] = [await task(), await ticks()];
  await page.waitForTimeout(5000);
  const [t1, k1] = [await task(), await ticks()];
  await context.close();
  return { busy: (t1 - t0) / 5, ticksPerSecond: (k1 - k0) / 5 };
}

const [benchTimes, minimalTimes] = await firstFrames([
  { url: benchSite.url, when: () => window.stage && stage.firstFrameTime },
  { url: minimalSite.url, when: () => window.firstFrameTime }]);
const [benchFirst, minimalFirst] = [median(benchTimes), median(minimalTimes)];
// Both once the page has shown its panels too (the findings come last, after the first frame).
const shown = () => window.stage && stage.firstFrame !== null && stage.findings !== null;
const benchCpu = await busy(benchSite.url, shown);
const plainCpu = await busy(benchSite.url, shown, true);
const minimalCpu = await busy(minimalSite.url, () => window.firstFrameTime);
const work = mkdtempSync(join(tmpdir(), 'stage-budgets-'));
cpSync(join(source, 'assets'), join(work, 'watched'), { recursive: true });
const watchedCpu = await busy(benchSite.url, shown, false, join(work, 'watched'));
rmSync(work, { recursive: true, force: true });
await browser.close();
benchSite.stop();
minimalSite.stop();

const row = (what, ours, peer, ratio, budget) => console.log(what.padEnd(44) + String(ours).padStart(12) +
  String(peer).padStart(14) + String(ratio).padStart(9) + '  ' + budget);
console.log('budget'.padEnd(44) + 'bench'.padStart(12) + 'minimal page'.padStart(14) + 'ratio'.padStart(9) + '  limit');
row('everything but the data, gzipped (bytes)', gzipped, '', '', '<= 300 KB');
row('first frame after navigation (ms, median)', benchFirst.toFixed(0), minimalFirst.toFixed(0),
    (benchFirst / minimalFirst).toFixed(2), '<= 2x');
const spread = (t) => quartile(t, 0.25).toFixed(0) + '-' + quartile(t, 0.75).toFixed(0);
row('  its quartiles (ms)', spread(benchTimes), spread(minimalTimes), '', '');
row('ticks a second, registers shown', benchCpu.ticksPerSecond.toFixed(1), '', '', '60');
const ms = (b) => (b.busy * 1000).toFixed(0);
row('main thread busy, registers shown (ms a second)', ms(benchCpu), ms(plainCpu) + ' (plain)',
    (benchCpu.busy / plainCpu.busy).toFixed(2), '<= 1.5x of the plain run');
row('  the minimal page, beside it', '', ms(minimalCpu), (benchCpu.busy / minimalCpu.busy).toFixed(2), '');
row('main thread busy, a folder watched (polled)', ms(watchedCpu), ms(plainCpu) + ' (plain)',
    (watchedCpu.busy / plainCpu.busy).toFixed(2), '<= 1.5x of the plain run');
