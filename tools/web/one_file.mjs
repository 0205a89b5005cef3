// Makes stage-bench.html, the bench as one self-contained file that works from disk (file://):
// the page of SITE with its style and scripts inlined, and the program (stage.wasm) and the
// data (stage-data.tar.gz, stage-files.txt, stage-data-name.txt) inlined as window.stageInline,
// which the page takes instead of fetching them.
// Usage: node one_file.mjs SITE OUT
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [site, out] = process.argv.slice(2);
const read = (name) => readFileSync(join(site, name));
const text = (name) => read(name).toString('utf8');
// A script's text inside <script>: a "</script" in it would end the element.
const script = (code) => '<script>\n' + code.replace(/<\/script/gi, '<\\/script') + '\n</script>';

const inline = {
  wasm: read('stage.wasm').toString('base64'),
  data: read('stage-data.tar.gz').toString('base64'),
  files: text('stage-files.txt'),
  name: text('stage-data-name.txt'),
  licences: text('LICENSES.txt'),
};
// The page's early fetches ask for what is inlined here: a page opened from disk has nothing to fetch.
let page = text('index.html').replace(/<script id="early">[^<]*<\/script>\n/, '');
// Every file the page links, found before any is inlined (an inlined script may hold such text).
const linked = [...page.matchAll(/<script src="([a-z.]+)"><\/script>|<link rel="stylesheet" href="([a-z.]+)">/g)];
const rest = page.replace(/<script src="[a-z.]+"><\/script>|<link rel="stylesheet" href="[a-z.]+">/g, '');
if (linked.length === 0 || / src="|rel="stylesheet"/.test(rest)) {
  console.error('one_file.mjs: the page links a file in a way this does not inline');
  process.exit(1);
}
page = page.replace(/<script src="([a-z.]+)"><\/script>|<link rel="stylesheet" href="([a-z.]+)">/g, (whole, js, css) => {
  if (css) return '<style>\n' + text(css) + '\n</style>';
  const prefix = js === 'stage.js' ? script('window.stageInline = ' + JSON.stringify(inline) + ';') + '\n' : '';
  return prefix + script(text(js));
});
writeFileSync(out, page);
