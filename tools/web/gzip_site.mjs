// Writes NAME.gz beside every file of the site the page fetches (gzip -9, no name or time in
// it), so that the server sends it to any browser that takes gzip; the data, gzipped already,
// is left as it is.
// Usage: node gzip_site.mjs SITE NAME...
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync, constants } from 'node:zlib';

const [site, ...names] = process.argv.slice(2);
for (const name of names) {
  const body = readFileSync(join(site, name));
  writeFileSync(join(site, name + '.gz'), gzipSync(body, { level: constants.Z_BEST_COMPRESSION }));
}
