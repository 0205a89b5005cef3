// The web server's resident memory under stalled downloads: COUNT clients (200) each ask for a
// SIZE MB file (50), read the answer's first bytes and then nothing. tools/web/serve.mjs against
// sirv as its users run it (its handler straight on node:http, production mode) and Python's
// http.server, in one run; each server's peak VmRSS over two seconds of stall is printed.
// Usage: node bench/web_serve_memory.mjs [COUNT] [SIZE_MB]   (tools/web/node_modules installed)
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const count = Number(process.argv[2] || 200);
const sizeMb = Number(process.argv[3] || 50);
const source = dirname(dirname(fileURLToPath(import.meta.url)));
const web = join(source, 'tools', 'web');
const site = mkdtempSync(join(tmpdir(), 'stage-serve-bench-'));
writeFileSync(join(site, 'big.bin'), Buffer.alloc(sizeMb * 1024 * 1024, 7));

const sirvAlone = `
  import { createServer } from 'node:http';
  import sirv from 'sirv';
  const server = createServer(sirv(process.argv[1], { etag: true, gzip: true }));
  server.listen(0, '127.0.0.1', () => console.log('http://127.0.0.1:' + server.address().port + '/'));
`;
const peers = [
  ['tools/web/serve.mjs', process.execPath, [join(web, 'serve.mjs'), site, '0'], /127\.0\.0\.1:(\d+)/],
  ['sirv 3 on node:http', process.execPath, ['--input-type=module', '-e', sirvAlone, site], /127\.0\.0\.1:(\d+)/],
  ['python3 -m http.server', 'python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site],
   /port (\d+)/],
];

const residentKb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync('/proc/' + pid + '/status', 'utf8'))[1]);

function started(command, args, pattern) {
  const child = spawn(command, args, { cwd: web, stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let out = '';
    const look = (d) => {
      out += d;
      const m = pattern.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => reject(new Error(command + ' exited with ' + code + ': ' + out)));
  });
}

function stall(port) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    socket.on('error', reject);
    socket.once('data', () => { socket.pause(); resolve(socket); });
    socket.write('GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
  });
}

console.log(count + ' stalled downloads of a ' + sizeMb + ' MB file: peak resident memory');
for (const [name, command, args, pattern] of peers) {
  const { child, port } = await started(command, args, pattern);
  const idle = residentKb(child.pid);
  const sockets = [];
  let peak = idle;
  // Connected in batches, as a crowd arrives; memory is sampled all along.
  for (let i = 0; i < count; i += 20) {
    sockets.push(...await Promise.all(Array.from({ length: Math.min(20, count - i) }, () => stall(port))));
    peak = Math.max(peak, residentKb(child.pid));
  }
  for (let i = 0; i < 100; ++i) {
    peak = Math.max(peak, residentKb(child.pid));
    await new Promise((r) => setTimeout(r, 20));
  }
  console.log('  ' + name.padEnd(24) + (peak / 1024).toFixed(1).padStart(8) + ' MB   (idle ' +
              (idle / 1024).toFixed(1) + ' MB)');
  for (const s of sockets) s.destroy();
  child.kill('SIGKILL');
}
rmSync(site, { recursive: true, force: true });
