// A static web server for the web build's site/ folder, on 127.0.0.1 only: prints the page's
// address as "http://127.0.0.1:PORT/" once it listens; Ctrl+C (or SIGTERM) stops it.
// Usage: node serve.mjs DIR [PORT]   (PORT 0 or none: any free port; a taken one: a free one)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.gz': 'application/gzip',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

const root = normalize(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);

const server = createServer(async (request, response) => {
  let path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root.endsWith(sep) ? root : root + sep)) {
    response.writeHead(403).end();
    return;
  }
  try {
    const body = await readFile(file);
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch (e) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
  }
});

server.on('listening', () => console.log('http://127.0.0.1:' + server.address().port + '/'));
// A port asked for but taken gives way to any free one.
server.on('error', (e) => {
  if (e.code === 'EADDRINUSE' && server.triedPort !== 0) {
    console.error('port ' + server.triedPort + ' is in use: serving on a free one');
    listen(0);
    return;
  }
  console.error(e.message);
  process.exit(1);
});
function listen(p) {
  server.triedPort = p;
  server.listen(p, '127.0.0.1');
}
listen(port);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  });
}
