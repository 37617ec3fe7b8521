// The page's fit modules (<output>.fit.wasm, wasm/fit_module.h) against vdfhost fit: for every
// case of tests/fit/cases.txt, the module's answer without its "residuals" must be, byte for
// byte, the line of tests/fit/data/expected.json that every native target prints; the residuals
// one per data row; a bad table an error naming its line and column. talvo_observations reads the
// same tables: one point a data row, its line, volume and observed impedance as the table reads
// them, and the same refusals.
//
//     node fit_module_test.mjs MODULE_DIR
import fs from 'fs';
import path from 'path';
import { fileURLToPath } from 'url';

const here = path.dirname(fileURLToPath(import.meta.url));
const fit = path.join(here, '..', 'fit');
const dir = process.argv[2];
const outputs = { Kreisverkehr_4armig: 'TalvoVDF_Kreisverkehr_4armig', Kreisverkehr_3armig: 'TalvoVDF_Kreisverkehr_3armig',
                  Akcelik_ZWert3_UserVDF: 'TalvoVDF_Akcelik_ZWert3_UserVDF', RvL_3armig: 'TalvoVDF_RvL_3armig' };
const wasi = { proc_exit: c => { throw new Error('exit ' + c); }, fd_write: () => 52, fd_seek: () => 52, fd_close: () => 52 };
const loaded = {};

function module(project) {
  if (!loaded[project]) {
    const bytes = fs.readFileSync(path.join(dir, outputs[project] + '.fit.wasm'));
    const e = new WebAssembly.Instance(new WebAssembly.Module(bytes), { wasi_snapshot_preview1: wasi }).exports;
    e._initialize();
    loaded[project] = e;
  }
  return loaded[project];
}

function call(e, table, options, f = e.talvo_fit) {
  const put = s => { const b = new TextEncoder().encode(s + '\0'); const p = e.malloc(b.length);
                     new Uint8Array(e.memory.buffer, p, b.length).set(b); return p; };
  const t = put(table), o = put(options);
  const r = f(t, o);
  const m = new Uint8Array(e.memory.buffer);
  let end = r;
  while (m[end]) end++;
  const answer = new TextDecoder().decode(m.subarray(r, end));
  e.free(t); e.free(o);
  return answer;
}

// A case's vdfhost fit options (--fit A,B --bounds A=LO:HI --set A=V --weight COLUMN --loss L
// --f-scale F --intervals I --cluster COLUMN --bootstrap N --seed S) as the request the page sends.
function request(args) {
  const q = { fit: [], bounds: {}, set: {} };
  for (let k = 0; k < args.length; k += 2) {
    const [option, value] = [args[k], args[k + 1]], [name, given] = value.split('=');
    if (option === '--fit') q.fit.push(...value.split(','));
    else if (option === '--bounds') q.bounds[name] = given.split(':').map(Number);
    else if (option === '--set') q.set[name] = Number(given);
    else if (option === '--weight') q.weight = value;
    else if (option === '--loss') q.loss = value;
    else if (option === '--f-scale') q.f_scale = Number(value);
    else if (option === '--intervals') q.intervals = value;
    else if (option === '--cluster') q.cluster = value;
    else if (option === '--bootstrap') q.bootstrap = Number(value);
    else if (option === '--seed') q.seed = Number(value);
    else throw new Error(`no request field for ${option}`);
  }
  return JSON.stringify(q);
}

const wrong = [];
const want = fs.readFileSync(path.join(fit, 'data', 'expected.json'), 'utf8').split('\n');
const cases = fs.readFileSync(path.join(fit, 'cases.txt'), 'utf8').split('\n')
  .map(l => l.split('#')[0].trim()).filter(l => l);
cases.forEach((line, i) => {
  const [project, file, ...args] = line.split(/\s+/);
  const table = fs.readFileSync(path.join(fit, 'data', file), 'utf8');
  // A finding names an option as "{cluster}", for each front end to word: here as vdfhost does.
  const got = call(module(project), table, request(args)).trimEnd().replace(/\{cluster\}/g, '--cluster');
  const at = got.lastIndexOf(', "residuals": [');
  const bare = at < 0 ? got : got.slice(0, at) + '}';
  const rows = table.trimEnd().split('\n').length - 1;
  const residuals = at < 0 ? [] : JSON.parse(got).residuals;
  if (bare !== want[i]) wrong.push(`case ${i + 1}:\n  wanted ${want[i]}\n  got    ${bare}`);
  if (residuals.length !== rows) wrong.push(`case ${i + 1}: ${residuals.length} residuals for ${rows} rows`);
});
const bad = call(module('Kreisverkehr_4armig'), 'junction,diameter,volume,observed\nK1,20,800,9.5\nK1,20,1200,n/a\n', '{"fit": ["J", "t0"]}');
if (JSON.parse(bad).error !== "'table' line 3, column 'observed': 'n/a' is not a number")
  wrong.push(`a bad table: ${bad}`);
// The rows as the reader reads them, each with its junction's diameter, and the arguments the
// columns feed: 1.000 is 1000 where a cell shows the thousands point, and refused with both
// readings where none does.
const e4 = module('Kreisverkehr_4armig');
const semicolon = 'junction;diameter;volume;observed\nK1;20;1.000;12,5\nK1;20;1.200,5;13,25\n';
const read = call(e4, semicolon, '{"fit": ["J", "t0"]}', e4.talvo_observations);
if (JSON.stringify(JSON.parse(read).points) !== '[[2,1000,12.5,{"integerValue":20}],[3,1200.5,13.25,{"integerValue":20}]]' ||
    JSON.stringify(JSON.parse(read).columns) !== '["volume","integerValue"]') wrong.push(`points: ${read}`);
const open = call(e4, 'junction;diameter;volume;observed\nK1;20;1.000;12,5\n', '{"fit": ["J", "t0"]}', e4.talvo_observations);
if (!/^\{"error": "'table' line 2, column 'volume': '1.000' reads two ways, 1000 with thousands/.test(open)) wrong.push(`1.000 read one way: ${open}`);
const badRead = call(e4, 'junction,diameter,volume,observed\nK1,20,800,9.5\nK1,20,1200,n/a\n', '{"fit": ["J", "t0"]}', e4.talvo_observations);
if (badRead !== bad) wrong.push(`a bad table read: ${badRead}`);
for (const w of wrong) console.log(w);
console.log(`fit_module_test: ${cases.length} fits, ${wrong.length} wrong`);
process.exit(wrong.length ? 1 : 0);
