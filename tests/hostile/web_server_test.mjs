// tools/web/serve.mjs against hostile requests on raw sockets: malformed escapes and targets,
// other methods, a FIFO and links in the served folder, Range, HEAD, gzip and ETag, a handler's
// error, stalled downloads (its memory), and SIGTERM with all of that in flight.
// Environment (set by CMake): STAGE_SERVE.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import zlib from 'node:zlib';

const { STAGE_SERVE } = process.env;
let work = '';
let site = '';
let server = null;
let port = 0;
let stderr = '';

function start(dir) {
  const child = spawn(process.execPath, [STAGE_SERVE, dir, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  child.stderrText = '';
  child.stderr.on('data', (d) => { child.stderrText += d; });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (data) => {
      out += data;
      const m = /^http:\/\/127\.0\.0\.1:(\d+)\/$/m.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error('the server exited with ' + code + ':\n' + child.stderrText)));
  });
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'stage-serve-'));
  site = join(work, 'site');
  mkdirSync(join(site, 'sub'), { recursive: true });
  writeFileSync(join(site, 'index.html'), '<p>stage</p>\n');
  writeFileSync(join(site, 'digits.txt'), '0123456789abcdefghij');
  writeFileSync(join(site, 'app.js'), 'let x = 1;\n'.repeat(100));
  writeFileSync(join(site, 'app.js.gz'), zlib.gzipSync(readFileSync(join(site, 'app.js'))));
  writeFileSync(join(site, 'data.tar.gz'), zlib.gzipSync(Buffer.from('tar')));
  writeFileSync(join(site, 'sub', 'index.html'), 'sub\n');
  writeFileSync(join(site, '100%.txt'), 'percent\n');
  writeFileSync(join(work, 'secret.txt'), 'outside\n');
  execFileSync('mkfifo', [join(site, 'fifo.txt')]);
  symlinkSync(join(work, 'secret.txt'), join(site, 'out.txt'));
  symlinkSync(work, join(site, 'outdir'));
  symlinkSync('digits.txt', join(site, 'in.txt'));
  symlinkSync('loop.txt', join(site, 'loop.txt'));
  writeFileSync(join(site, 'big.bin'), Buffer.alloc(20 * 1024 * 1024, 7));
  ({ child: server, port } = await start(site));
});

after(() => {
  if (server) server.kill('SIGKILL');
  rmSync(work, { recursive: true, force: true });
});

// One raw request; the answer's status, headers and body once the server closes or the body is
// whole (Content-Length).
function request(head) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    let data = Buffer.alloc(0);
    const done = () => {
      const text = data.toString('latin1');
      const end = text.indexOf('\r\n\r\n');
      if (end < 0) return false;
      const lines = text.slice(0, end).split('\r\n');
      const status = Number(lines[0].split(' ')[1]);
      const headers = {};
      for (const l of lines.slice(1)) {
        const i = l.indexOf(':');
        headers[l.slice(0, i).toLowerCase()] = l.slice(i + 1).trim();
      }
      const body = data.subarray(end + 4);
      const isHead = head.startsWith('HEAD ');
      const length = isHead || status === 304 ? 0 : Number(headers['content-length'] ?? -1);
      if (length >= 0 && body.length < length) return false;
      resolve({ status, headers, body: body.toString('latin1') });
      socket.destroy();
      return true;
    };
    socket.on('data', (d) => { data = Buffer.concat([data, d]); done(); });
    socket.on('end', () => { if (!done()) reject(new Error('no whole answer to ' + JSON.stringify(head) + ': ' + data)); });
    socket.on('error', reject);
    socket.write(head.includes('\r\n\r\n') ? head : head + '\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n');
  });
}
const get = (target, more = '') => request('GET ' + target + ' HTTP/1.1' + more);

test('malformed escapes and targets get 400, and the server goes on', async () => {
  for (const target of ['/%E0%A4%A', '/%', '/%zz', '/a%00b', 'http://[', '//[::1', 'http://127.0.0.1:99999/',
                        'ftp://127.0.0.1/index.html', '*']) {
    const answer = await get(target);
    assert.equal(answer.status, 400, target);
  }
  assert.equal((await get('/')).body, '<p>stage</p>\n');
  assert.equal((await get('http://127.0.0.1/digits.txt')).body, '0123456789abcdefghij');
  assert.equal((await get('/100%25.txt')).body, 'percent\n');
});

test('methods other than GET and HEAD get 405', async () => {
  for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS', 'PATCH']) {
    const answer = await request(method + ' /digits.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
    assert.equal(answer.status, 405, method);
    assert.equal(answer.headers.allow, 'GET, HEAD');
  }
});

test('a FIFO, links out of the folder and a link loop are not served; a link inside is', async () => {
  // More requests for the FIFO than the server has threads to block.
  for (let i = 0; i < 8; ++i) assert.equal((await get('/fifo.txt')).status, 404);
  for (const target of ['/out.txt', '/outdir/secret.txt', '/../secret.txt', '/%2e%2e/secret.txt', '/sub/..%2f..%2fsecret.txt',
                        '/nothing.txt', '/sub', '/?x'.replace('?x', 'a%3fb')]) {
    const answer = await get(target);
    assert.equal(answer.status, 404, target);
    assert.ok(!answer.body.includes('outside'), target);
  }
  assert.equal((await get('/in.txt')).body, '0123456789abcdefghij');
  assert.equal((await get('/sub/')).body, 'sub\n');
  // A handler's own error (the link loop's ELOOP): 500, one line on stderr, and on it goes.
  const before = server.stderrText;
  const line = new Promise((resolve) => {
    const look = () => {
      if (!server.stderrText.slice(before.length).includes('\n')) return;
      server.stderr.off('data', look);
      resolve(server.stderrText.slice(before.length));
    };
    server.stderr.on('data', look);
  });
  assert.equal((await get('/loop.txt')).status, 500);
  // The line may come after the answer: it is waited for.
  assert.match(await line, /^serve\.mjs: GET \/loop\.txt: .*\n$/);
  assert.equal((await get('/digits.txt')).status, 200);
});

test('Range, HEAD, gzip and ETag', async () => {
  const cases = [
    ['bytes=0-9', 206, '0123456789'],
    ['bytes=15-', 206, 'fghij'],
    ['bytes=-3', 206, 'hij'],
    ['bytes=5-7', 206, '567'],
    ['bytes=18-99', 206, 'ij'],
    ['bytes=0-0', 200, '0123456789abcdefghij'],
    ['bytes=7-3', 200, '0123456789abcdefghij'],
    ['bytes=0-1,4-5', 200, '0123456789abcdefghij'],
    ['chars=1-2', 200, '0123456789abcdefghij'],
    ['bytes=20-', 416, ''],
  ];
  for (const [range, status, body] of cases) {
    const answer = await get('/digits.txt', '\r\nRange: ' + range);
    assert.equal(answer.status, status, range);
    if (status !== 416) assert.equal(answer.body, body, range);
  }
  const head = await request('HEAD /big.bin HTTP/1.1');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], String(20 * 1024 * 1024));
  assert.equal(head.body, '');

  const zipped = await get('/app.js', '\r\nAccept-Encoding: gzip, deflate');
  assert.equal(zipped.headers['content-encoding'], 'gzip');
  assert.match(zipped.headers['content-type'], /javascript/);
  assert.equal(zlib.gunzipSync(Buffer.from(zipped.body, 'latin1')).toString(), 'let x = 1;\n'.repeat(100));
  const again = await get('/app.js', '\r\nAccept-Encoding: gzip\r\nIf-None-Match: ' + zipped.headers.etag);
  assert.equal(again.status, 304);
  const plain = await get('/app.js');
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.equal(plain.body, 'let x = 1;\n'.repeat(100));
  // A .gz asked for by its name is sent as it is.
  const tarball = await get('/data.tar.gz', '\r\nAccept-Encoding: gzip');
  assert.equal(tarball.headers['content-type'], 'application/gzip');
  assert.notEqual(tarball.headers['content-encoding'], 'gzip');
  assert.equal(zlib.gunzipSync(Buffer.from(tarball.body, 'latin1')).toString(), 'tar');
});

function residentKb(pid) {
  return Number(/VmRSS:\s+(\d+)/.exec(readFileSync('/proc/' + pid + '/status', 'utf8'))[1]);
}

// Downloads that read their answer's head and then nothing more.
function stalled(count, target) {
  return Promise.all(Array.from({ length: count }, () => new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    socket.setNoDelay(true);
    socket.on('error', reject);
    socket.once('data', () => { socket.pause(); resolve(socket); });
    socket.write('GET ' + target + ' HTTP/1.1\r\nHost: x\r\n\r\n');
  })));
}

test('50 stalled downloads of a 20 MB file hold the server at 100 MB resident at most', async () => {
  const sockets = await stalled(50, '/big.bin');
  // The server fills each socket as far as it takes and waits: resident memory, taken while it
  // does, stays put.
  let peak = 0;
  for (let i = 0; i < 20; ++i) {
    peak = Math.max(peak, residentKb(server.pid));
    await new Promise((r) => setTimeout(r, 20));
  }
  console.log('# resident with 50 stalled downloads of 20 MB: ' + Math.round(peak / 1024) + ' MB');
  assert.ok(peak <= 100 * 1024, peak + ' kB');
  assert.equal((await get('/digits.txt')).status, 200);
  for (const s of sockets) s.destroy();
});

test('SIGTERM stops the server at once, with downloads stalled and a FIFO asked for', async () => {
  const { child, port: p } = await start(site);
  const saved = port;
  port = p;
  const sockets = await stalled(10, '/big.bin');
  await get('/fifo.txt');
  port = saved;
  const code = await new Promise((resolve) => {
    child.on('exit', (c, signal) => resolve(c ?? signal));
    child.kill('SIGTERM');
  });
  assert.equal(code, 0);
  for (const s of sockets) s.destroy();
});
