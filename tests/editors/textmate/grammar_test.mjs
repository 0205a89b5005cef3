// The TextMate grammar on the shared syntax cases, read by vscode-textmate with the
// vscode-oniguruma regular expressions, as VS Code and other editors read it: each character's
// innermost scope as a class letter, one line a case, on stdout.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');
const [grammarPath, casesPath] = process.argv.slice(2);

const wasm = readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer;
await oniguruma.loadWASM(wasm);
const registry = new vsctm.Registry({
  onigLib: Promise.resolve({
    createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
    createOnigString: (s) => new oniguruma.OnigString(s),
  }),
  loadGrammar: async () => vsctm.parseRawGrammar(readFileSync(grammarPath, 'utf8'), grammarPath),
});
const grammar = await registry.loadGrammar('source.stage');

const classes = [
  ['keyword.operator.operation.stage', 'o'], ['variable.other.register.stage', 'r'],
  ['constant.numeric.code.stage', 'c'], ['punctuation.separator.comma.stage', ','],
  ['constant.numeric.operand.stage', 'v'], ['comment.line.note.stage', 'n'], ['invalid.illegal.', 'e'],
];
const classOf = (scopes) => {
  const inner = scopes[scopes.length - 1];
  if (scopes.length === 1) return '.';
  const found = classes.find(([prefix]) => inner.startsWith(prefix));
  return found ? found[1] : '?';
};

const lines = readFileSync(casesPath, 'utf8').split('\n').filter((l) => l.startsWith('| ')).map((l) => l.slice(2));
let state = vsctm.INITIAL;
for (const line of lines) {
  const { tokens, ruleStack } = grammar.tokenizeLine(line, state);
  state = ruleStack;
  let out = '';
  let offset = 0;   // in UTF-16 units, as the tokens count
  for (const ch of line) {
    const token = tokens.find((t) => t.startIndex <= offset && offset < t.endIndex);
    out += token ? classOf(token.scopes) : '.';
    offset += ch.length;
  }
  console.log(out);
}
