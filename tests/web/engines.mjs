// The three browser engines the page's tests drive, each as its users' tools drive it and none
// downloaded, behind one small interface: Chromium (Debian's chromium, playwright-core), Firefox
// (Debian's firefox-esr, puppeteer-core over WebDriver BiDi) and WebKit (Debian's MiniBrowser
// through WebKitWebDriver, plain W3C WebDriver). Firefox and WebKit draw WebGL only on a display:
// they get an Xvfb of their own.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer } from 'node:net';
import { join, relative } from 'node:path';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Whether the engine's browser and driver are installed here.
export function engineInstalled(name) {
  if (name === 'chromium') return ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].some(existsSync);
  if (name === 'firefox') return existsSync('/usr/bin/firefox-esr');
  return existsSync('/usr/bin/WebKitWebDriver') && existsSync(MINIBROWSER);
}

// Every file under dir, as { path (relative, with /), bytes }.
export function filesUnder(dir) {
  const out = [];
  const walk = (at) => {
    for (const name of readdirSync(at).sort()) {
      const full = join(at, name);
      if (statSync(full).isDirectory()) walk(full);
      else out.push({ path: relative(dir, full).split('\\').join('/'), bytes: readFileSync(full) });
    }
  };
  walk(dir);
  return out;
}

// An X display of our own, its number read back from Xvfb once it is ready.
function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1600x24', '-nolisten', 'tcp'],
                      { stdio: ['ignore', 'ignore', 'inherit', 'pipe'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ display: ':' + out.trim(), stop: () => child.kill('SIGTERM') });
    });
    child.on('exit', (code) => reject(new Error('Xvfb exited with ' + code)));
  });
}

function freePort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Polls cond(arg) in the page until it is truthy; its value.
async function poll(page, cond, arg, timeout) {
  const until = Date.now() + timeout;
  for (;;) {
    const v = await page.evaluate(cond, arg);
    if (v) return v;
    if (Date.now() > until) throw new Error('timed out waiting for ' + cond.toString().slice(0, 200));
    await new Promise((r) => setTimeout(r, 25));
  }
}

// Drops files on the page as a drop made in the page: { path, bytes } as loose files.
function dropScript(list) {
  return { list: list.map(({ path, bytes }) => [path.split('/').pop(), Buffer.from(bytes).toString('base64')]) };
}
async function dropLoose({ list }) {
  const transfer = new DataTransfer();
  for (const [name, b64] of list) {
    transfer.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
  }
  document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  return true;
}

// Drops paths on disk on the page as a drag from a file manager does: Chromium's own drag input
// (DevTools' Input.dispatchDragEvent) with the paths, so that a folder comes with its entries and
// its File System Access handle, as only a user's drag gives them.
export async function dropFromDisk(cdp, paths) {
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await cdp.send('Input.dispatchDragEvent', { type, x: 8, y: 8, data });
  }
}

// Opens dir with the page's "open a folder" as a user does, in Chromium. The folder picker is
// the browser's own dialog, which no driver answers: the test gives it its answer, a real
// handle on dir, taken from dir dragged onto the page from disk (the page does not see that drag).
// hideObserver: as a browser without FileSystemObserver.
async function openFromDisk(page, cdp, dir, hideObserver) {
  await page.evaluate(() => {
    window.stageTestHandle = new Promise((resolve) => {
      addEventListener('drop', (e) => {
        e.preventDefault();
        e.stopImmediatePropagation();
        resolve(e.dataTransfer.items[0].getAsFileSystemHandle());
      }, { capture: true, once: true });
    });
  });
  await dropFromDisk(cdp, [dir]);
  await page.evaluate((hide) => {
    window.showDirectoryPicker = () => window.stageTestHandle;
    if (hide) window.FileSystemObserver = undefined;
  }, hideObserver);
  await page.click('#open-folder');
}

// --- Chromium, through playwright-core ---

async function chromiumEngine({ webgl = true } = {}) {
  const { chromium } = await import('playwright-core');
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (!webgl) args.push('--disable-3d-apis');
  if (process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find(existsSync);
  const browser = await chromium.launch({ executablePath, headless: true, args });
  return {
    name: 'chromium',
    choosesFolders: true,
    async newPage({ width = 1000, height = 1500 } = {}) {
      const context = await browser.newContext({ viewport: { width, height }, hasTouch: true });
      const page = await context.newPage();
      let session = null;
      const cdp = async () => {
        if (session === null) session = await context.newCDPSession(page);
        return session;
      };
      const touch = async (type, x, y) => {
        await (await cdp()).send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
      };
      const errors = [];
      page.on('pageerror', (e) => errors.push('page error: ' + e.message));
      return {
        errors,
        goto: (url) => page.goto(url),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitFor: (fn, arg, timeout = 30000) => page.waitForFunction(fn, arg, { timeout }).then((h) => h.jsonValue()),
        chooseFolder: (selector, dir) => page.setInputFiles(selector, dir),
        dropFiles: (list) => page.evaluate(dropLoose, dropScript(list)),
        dropFolder: async (dir) => dropFromDisk(await cdp(), [dir]),
        openFolder: async (dir, { hideObserver = false } = {}) => openFromDisk(page, await cdp(), dir, hideObserver),
        keyDown: (key) => page.keyboard.down(key),
        keyUp: (key) => page.keyboard.up(key),
        screenshot: () => page.screenshot(),
        // Clicks the link as a user does and takes the file the browser saves: { name, bytes }.
        download: async (selector) => {
          const [saved] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
          return { name: saved.suggestedFilename(), bytes: readFileSync(await saved.path()) };
        },
        touchStart: (x, y) => touch('touchStart', x, y),
        touchEnd: () => touch('touchEnd', 0, 0),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// --- Firefox, through puppeteer-core over WebDriver BiDi ---

async function firefoxEngine(display, { webgl = true } = {}) {
  const { default: puppeteer } = await import('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false,
    env: { ...process.env, DISPLAY: display, MOZ_HEADLESS: '' },
    extraPrefsFirefox: webgl ? { 'webgl.force-enabled': true, 'browser.shell.checkDefaultBrowser': false }
      : { 'webgl.disabled': true, 'browser.shell.checkDefaultBrowser': false },
  });
  return {
    name: 'firefox',
    choosesFolders: false,
    async newPage({ width = 1000, height = 1500 } = {}) {
      const page = await browser.newPage();
      await page.setViewport({ width, height });
      const errors = [];
      page.on('pageerror', (e) => errors.push('page error: ' + e.message));
      return {
        errors,
        goto: (url) => page.goto(url),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitFor: (fn, arg, timeout = 30000) => page.waitForFunction(fn, { timeout, polling: 25 }, arg).then((h) => h.jsonValue()),
        chooseFolder: null,
        dropFolder: null,
        openFolder: null,
        dropFiles: (list) => page.evaluate(dropLoose, dropScript(list)),
        keyDown: (key) => page.keyboard.down(key),
        keyUp: (key) => page.keyboard.up(key),
        screenshot: () => page.screenshot().then((b) => Buffer.from(b)),
        download: null,
        touchStart: null,
        touchEnd: null,
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
}

// A key as W3C WebDriver's actions name it: a character, or its code point for a named key.
const WEBDRIVER_KEYS = { ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
                         Escape: '\uE00C', Tab: '\uE004', Enter: '\uE007', ' ': ' ', Shift: '\uE008' };
function webDriverKey(key) { return WEBDRIVER_KEYS[key] || key; }

// --- WebKit: MiniBrowser through WebKitWebDriver, plain W3C WebDriver over HTTP ---

async function webkitEngine(display) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', ['--port=' + port], { env: { ...process.env, DISPLAY: display },
                                                                 stdio: ['ignore', 'pipe', 'inherit'] });
  const base = 'http://127.0.0.1:' + port;
  const call = async (method, path, body) => {
    const r = await fetch(base + path, { method, headers: { 'Content-Type': 'application/json' },
                                         body: body === undefined ? undefined : JSON.stringify(body) });
    const json = await r.json();
    if (!r.ok) throw new Error('WebDriver ' + path + ': ' + JSON.stringify(json.value));
    return json.value;
  };
  // Ready when it answers /status.
  for (let until = Date.now() + 15000; ;) {
    try {
      if ((await call('GET', '/status')).ready) break;
    } catch (e) { /* not listening yet */ }
    if (Date.now() > until) throw new Error('WebKitWebDriver did not start');
    await new Promise((r) => setTimeout(r, 50));
  }
  // WebKitWebDriver drives one session: each page is a window of it, switched to for each call.
  const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: {
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } } });
  const s = '/session/' + sessionId;
  let current = await call('GET', s + '/window');
  let firstFree = true;  // the session's own window, not yet a page's
  const to = async (handle) => {
    if (current !== handle) await call('POST', s + '/window', { handle });
    current = handle;
  };
  return {
    name: 'webkit',
    choosesFolders: false,
    async newPage({ width = 1000, height = 1500 } = {}) {
      let handle = current;
      if (firstFree) firstFree = false;
      else handle = (await call('POST', s + '/window/new', { type: 'window' })).handle;
      await to(handle);
      await call('POST', s + '/window/rect', { width, height }).catch(() => {});
      const errors = [];
      // fn(arg) run in the page, its promise awaited; errors come back as errors.
      const evaluate = async (fn, arg) => {
        await to(handle);
        const script = 'const done = arguments[1];' +
          'Promise.resolve().then(() => (' + fn.toString() + ')(arguments[0]))' +
          '.then((v) => done({ v: v === undefined ? null : v }), (e) => done({ e: String(e && e.stack || e) }));';
        const out = await call('POST', s + '/execute/async', { script, args: [arg === undefined ? null : arg] });
        if (out && out.e !== undefined) throw new Error(out.e);
        return out ? out.v : null;
      };
      const key = async (type, k) => {
        await to(handle);
        await call('POST', s + '/actions', { actions: [{ type: 'key', id: 'keys', actions: [{ type, value: webDriverKey(k) }] }] });
      };
      const page = {
        errors,
        goto: async (url) => {
          await to(handle);
          await call('POST', s + '/url', { url });
          // Uncaught errors, as the page's own listener sees them.
          await evaluate(() => {
            window.stageTestErrors = [];
            addEventListener('error', (e) => stageTestErrors.push('page error: ' + e.message));
            addEventListener('unhandledrejection', (e) => stageTestErrors.push('page error: ' + e.reason));
          });
        },
        evaluate,
        waitFor: (fn, arg, timeout = 30000) => poll(page, fn, arg, timeout),
        chooseFolder: null,
        dropFolder: null,
        openFolder: null,
        dropFiles: (list) => evaluate(dropLoose, dropScript(list)),
        keyDown: (k) => key('keyDown', k),
        keyUp: (k) => key('keyUp', k),
        screenshot: async () => {
          await to(handle);
          return Buffer.from(await call('GET', s + '/screenshot'), 'base64');
        },
        download: null,
        touchStart: null,
        touchEnd: null,
        close: async () => {
          errors.push(...((await evaluate(() => window.stageTestErrors || [])) || []));
          await to(handle);
          const left = await call('DELETE', s + '/window');
          if (left.length > 0) await to(left[0]);
        },
      };
      return page;
    },
    async close() {
      await call('DELETE', s).catch(() => {});
      driver.kill('SIGTERM');
    },
  };
}

let xvfb = null;

// The engine, launched; engine.close() ends it (and the display, after the last one).
// options.webgl false: the browser with WebGL switched off (Chromium and Firefox).
export async function launchEngine(name, options = {}) {
  if (name === 'chromium') return chromiumEngine(options);
  if (xvfb === null) xvfb = await startXvfb();
  if (name === 'firefox') return firefoxEngine(xvfb.display, options);
  if (options.webgl === false) return null;
  return webkitEngine(xvfb.display);
}

export function stopDisplays() {
  if (xvfb !== null) xvfb.stop();
  xvfb = null;
}
