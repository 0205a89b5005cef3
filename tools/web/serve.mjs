// A static web server for the web build's site/ folder, on 127.0.0.1 only: prints the page's
// address as "http://127.0.0.1:PORT/" once it listens; Ctrl+C (or SIGTERM) stops it at once.
// Usage: node serve.mjs DIR [PORT]   (PORT 0 or none: any free port; a taken one: a free one)
// sirv serves the files (streamed with back-pressure, precompressed .gz, ETag, Range, HEAD);
// the checks here come first: GET and HEAD only, a well-formed target, and only regular files
// whose real path is inside DIR's real path.
import { createServer } from 'node:http';
import { close as fsClose, constants, fstat, open, read, realpathSync, statSync } from 'node:fs';
import { join, normalize, sep } from 'node:path';
import sirv from 'sirv';

const root = realpathSync(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);

const files = sirv(root, {
  dev: true, // looked up at each request: files made after the start are served too
  etag: true,
  gzip: true,
  extensions: [],
  dotfiles: true,
  // sirv's own stat, just before it opens the file: anything else than a regular file is not
  // served (thrown back to the handler below).
  setHeaders(response, pathname, stats) {
    if (!stats.isFile()) throw new NotServed(404);
    // A .gz asked for by its own name is the file itself, not an encoding of another.
    if (pathname.endsWith('.gz')) {
      response.setHeader('Content-Type', 'application/gzip');
      response.setHeader('Content-Encoding', 'identity');
    }
  },
});

class NotServed extends Error {
  constructor(status) {
    super(String(status));
    this.status = status;
  }
}

// The decoded path of a request's target: origin form ("/a/b?q") or absolute form
// ("http://host/a/b"); anything else, or a malformed escape, is a 400.
function targetPath(target) {
  let raw = target;
  if (!raw.startsWith('/')) {
    let url;
    try {
      url = new URL(raw);
    } catch {
      throw new NotServed(400);
    }
    if (url.protocol !== 'http:') throw new NotServed(400);
    raw = url.pathname;
  } else if (raw.startsWith('//')) {
    throw new NotServed(400);
  }
  raw = raw.replace(/[?#].*$/s, '');
  let path;
  try {
    path = decodeURIComponent(raw);
  } catch {
    throw new NotServed(400);
  }
  if (path.includes('\0')) throw new NotServed(400);
  return path;
}

// The real path of DIR/rel when it is inside root: undefined when nothing is there, a
// NotServed(404) when it leads outside root or to something that is neither a regular file nor
// a folder.
function checkedInside(rel) {
  let real;
  try {
    real = realpathSync(join(root, rel));
  } catch (e) {
    if (e.code === 'ENOENT' || e.code === 'ENOTDIR') return undefined;
    throw e;
  }
  if (real !== root && !real.startsWith(root + sep)) throw new NotServed(404);
  const stats = statSync(real);
  if (!stats.isFile() && !stats.isDirectory()) throw new NotServed(404);
  return { real, stats };
}

// A Range sirv can serve as asked: one "bytes=A-B", "bytes=A-" or "bytes=-N"; any other is
// dropped and the whole file served, as HTTP allows.
function tidyRange(request, size) {
  const range = request.headers.range;
  if (range === undefined) return;
  const m = /^bytes=(\d*)-(\d*)$/.exec(range.trim());
  let start, end;
  if (m && m[1] !== '') {
    start = Number(m[1]);
    end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  } else if (m && m[2] !== '' && Number(m[2]) > 0) {
    start = Math.max(0, size - Number(m[2]));
    end = size - 1;
  }
  if (start === undefined || (start < size && end < start) || (start === 0 && end === 0 && size > 1)) {
    // sirv reads an end of 0 as the file's last byte; such a range is served whole.
    delete request.headers.range;
  } else if (start >= size) {
    request.headers.range = 'bytes=' + start + '-';
  } else {
    request.headers.range = 'bytes=' + start + '-' + end;
  }
}

function handle(request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }).end('GET and HEAD only\n');
    return;
  }
  let rel = normalize(targetPath(request.url));
  if (!rel.startsWith('/')) throw new NotServed(400);
  if (rel.endsWith('/')) rel += 'index.html';
  // sirv finds files by a path it cuts at '?' and '#'.
  if (rel.includes('?') || rel.includes('#')) throw new NotServed(404);
  const found = checkedInside(rel);
  if (!found || !found.stats.isFile()) throw new NotServed(404);
  if (rel.endsWith('.gz') || request.headers.range !== undefined) {
    // Ranges are of the file itself, and a .gz asked for is sent as it is.
    delete request.headers['accept-encoding'];
  } else {
    // The precompressed twin sirv would pick must pass the same checks.
    const twin = checkedInside(rel + '.gz');
    if (twin && !twin.stats.isFile()) delete request.headers['accept-encoding'];
  }
  tidyRange(request, found.stats.size);
  request.url = rel.replace(/%/g, '%25');
  files(request, response, () => {
    throw new NotServed(404);
  });
}

function fail(response, status, text) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  response.writeHead(status, { 'Content-Type': 'text/plain' }).end(text + '\n');
}

// The body of the file sirv chose, from `start` to `end` (inclusive), through one buffer of
// this download's own: each read waits for the last write to reach the socket, so a stalled
// client holds 64 kB and makes no garbage. Opened without blocking and checked again once open:
// whatever took the file's place since its stat (a FIFO) is not read.
function pump(path, start, end, response, label) {
  const failed = (e) => {
    console.error('serve.mjs: ' + label + ': ' + e.message);
    fail(response, 500, 'internal error');
  };
  open(path, constants.O_RDONLY | constants.O_NONBLOCK, (e, fd) => {
    if (e) return failed(e);
    // The file is closed once, when nothing reads it: a response closed during a read waits
    // for that read.
    let closed = false;
    let reading = true;
    const close = () => {
      if (!closed && !reading) fsClose(fd, () => {});
      closed = !reading;
    };
    response.on('close', () => {
      if (!reading) close();
    });
    fstat(fd, (e, stats) => {
      reading = false;
      if (e || !stats.isFile()) {
        close();
        return failed(e || new Error('no longer a regular file'));
      }
      const buffer = Buffer.allocUnsafe(65536);
      let at = start;
      end = Math.min(end, stats.size - 1);
      const next = () => {
        if (response.destroyed) return close();
        if (at > end) {
          close();
          return response.end();
        }
        reading = true;
        read(fd, buffer, 0, Math.min(buffer.length, end - at + 1), at, (e, n) => {
          reading = false;
          if (e) {
            close();
            return failed(e);
          }
          if (n === 0) {
            // The file is shorter than its stat said: the answer cannot be whole.
            close();
            return response.destroy();
          }
          if (response.destroyed) return close();
          at += n;
          response.write(buffer.subarray(0, n), (e) => (e ? close() : next()));
        });
      };
      next();
    });
  });
}

const server = createServer((request, response) => {
  // sirv pipes a read stream of the file it chose into the response: that stream is stopped
  // before it opens the file, and the body is sent by pump() (none for a HEAD).
  const label = request.method + ' ' + request.url;
  response.on('pipe', (source) => {
    source.unpipe(response);
    source.destroy();
    if (request.method === 'HEAD') return response.end();
    const start = source.start ?? 0;
    const end = source.end ?? Infinity;
    const length = Number(response.getHeader('content-length'));
    pump(source.path, start, Number.isFinite(length) ? start + length - 1 : end, response, label);
  });
  try {
    handle(request, response);
  } catch (e) {
    if (e instanceof NotServed) {
      fail(response, e.status, e.status === 400 ? 'bad request' : 'not found');
    } else {
      console.error('serve.mjs: ' + label + ': ' + (e && e.message));
      fail(response, 500, 'internal error');
    }
  }
});

server.on('listening', () => console.log('http://127.0.0.1:' + server.address().port + '/'));
// A request the HTTP parser refuses, or a connection reset, ends that connection only.
server.on('clientError', (e, socket) => {
  if (socket.writable && !socket.writableEnded) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
  else socket.destroy();
});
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
// Stopped at once, whatever is in flight.
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
