// A page's module's host exports (host/capi/host_api.h), through the page's own door to them
// (explorer/host.js), against vdfhost: every row of a junction table that vdfhost table
// evaluates with the native plug-in, its cells read by the page's number reading, its result's
// status and number text by the page, its reason by the module; the decimal, hex float and bits
// of awkward and random doubles and of a sweep's results, a sweep's volumes and their column, and
// the CSV rows the page exports, against vdfhost sweep's. Each compared with vdfhost's output,
// text for text. The module is instantiated as the page does: no imports, then host.js's attach.
//
//   node host_exports_test.js MODULE.wasm VDFHOST PLUGIN TABLE.csv
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");

const [moduleFile, vdfhost, plugin, table] = process.argv.slice(2);
const e = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(moduleFile)), {}).exports;
const H = new Function(fs.readFileSync(path.join(__dirname, "..", "..", "explorer", "host.js"), "utf8") +
  "\nreturn TalvoHost;")();
H.attach(e); // the module's _initialize, once, as the page calls it
let failures = 0;
function check(got, want, what) {
  if (got !== want) { ++failures; console.log(`FAILED ${what}: got ${JSON.stringify(got)}, wanted ${JSON.stringify(want)}`); }
}

const utf8 = new TextEncoder(), text = new TextDecoder();
const cString = (at) => { const m = new Uint8Array(e.memory.buffer); let end = at; while (m[end]) ++end; return text.decode(m.subarray(at, end)); };
function withText(s, f) {
  const bytes = utf8.encode(s + "\0"), at = e.malloc(bytes.length);
  new Uint8Array(e.memory.buffer).set(bytes, at);
  try { return f(at); } finally { e.free(at); }
}
// f(out, size) writes a text and returns its length; the text, asking again when it was cut.
function textOf(f) {
  for (let size = 64; ; size *= 4) {
    const out = e.malloc(size);
    try {
      const n = f(out, size);
      if (n < 0) throw new Error("refused");
      if (n < size) return cString(out);
    } finally { e.free(out); }
  }
}
function readNumber(s, isInteger) {
  const n = H.readNumber(s, isInteger);
  return n.error === undefined ? n.value : n.error;
}

const id = cString(e.GetID());
const run = spawnSync(vdfhost, ["table", plugin, table, "--bits", "-o", "-"], { encoding: "utf8" });
if (run.status !== 0) throw new Error(`vdfhost table exited with ${run.status}: ${run.stderr}`);
const rows = run.stdout.trim().split("\n").map((l) => l.split(";"));
const header = rows.shift();
const col = (name) => header.indexOf(name);
// The defaults vdfhost took: "defaults volumeDivisor 1, delayParameter 0.5, baseTime 10".
const defaults = {};
const said = /defaults ([^\n]*)/.exec(run.stderr);
if (!said) throw new Error(`vdfhost table names no defaults: ${run.stderr}`);
for (const d of said[1].split(", ")) { const [name, v] = d.split(" "); defaults[name] = Number(v); }

const names = [];
for (let i = 0; i < e.talvo_host_input_count(); ++i) names.push(cString(e.talvo_host_input_name(i)));
const columnOf = { volume: "volume", integerValue: "diameter", periodLength: "T" };
const buffer = new DataView(new ArrayBuffer(8));
for (const row of rows) {
  const inputs = names.map((n) => {
    if (!(n in columnOf)) return defaults[n] ?? 0;
    const v = readNumber(row[col(columnOf[n])], n === "integerValue");
    check(typeof v, "number", `row ${row[0]}: ${n} ${row[col(columnOf[n])]} read`);
    return v;
  });
  buffer.setBigUint64(0, BigInt(row[col("impedance_bits")]));
  const result = buffer.getFloat64(0);
  check(H.format(result, ","), row[col("impedance")], `row ${row[0]}: the result's text`);
  check(H.status({ id }, result, inputs[names.indexOf("baseTime")]), row[col("status")], `row ${row[0]}: status`);
  const at = e.malloc(8 * inputs.length);
  new Float64Array(e.memory.buffer, at, inputs.length).set(inputs);
  const why = withText(id, (p) => textOf((out, size) => e.talvo_host_reason(p, at, result, ",".charCodeAt(0), out, size)));
  e.free(at);
  check(why, row[col("reason")], `row ${row[0]}: reason`);
}
// Refusals, as the host library words them.
check(readNumber("1,000", 0), "'1,000' reads two ways, 1000 with thousands ',' or 1 with a decimal comma: write 1000 or 1", "1,000");
check(readNumber("26.5", 1), "'26.5' is not a whole number", "26.5 as an integer");
check(readNumber("1250 ", 0), 1250, "a padded number");
// ---- The texts of a double, a sweep's volumes and its volume column, against vdfhost sweep.

const bitsOf = (v) => { buffer.setFloat64(0, v); return "0x" + buffer.getBigUint64(0).toString(16).padStart(16, "0"); };
const fromBits = (text) => { buffer.setBigUint64(0, BigInt(text)); return buffer.getFloat64(0); };
// vdfhost sweep's rows as {column: text}; numbers on its command line as JavaScript writes them
// (the shortest decimal that reads back), after "=" so that a minus is no option.
function sweepText(args) {
  const r = spawnSync(vdfhost, ["sweep", plugin, ...args], { encoding: "utf8" });
  if (r.status !== 0) throw new Error(`vdfhost sweep ${args.join(" ")} exited with ${r.status}: ${r.stderr}`);
  return r.stdout;
}
function sweep(args) {
  const [head, ...lines] = sweepText(args).trim().split("\n").map((l) => l.split(","));
  return lines.map((l) => Object.fromEntries(head.map((name, k) => [name, l[k]])));
}
// A result's three texts, as the module writes them, against the row's.
let results = 0;
function checkResult(row, what) {
  const r = fromBits(row.result_bits);
  ++results;
  check(H.format(r), row.result, `${what}: result`);
  check(H.hexFloat(r), row.result_hex, `${what}: hex float`);
  check(H.hexBits(r), row.result_bits, `${what}: bits`);
  return r;
}

// Awkward doubles (powers of ten at the notations' edges, the ends of the doubles, subnormals,
// the results beyond OutOfRangeImpedance) and random bit patterns of every exponent, each as
// baseTime at volume 0, where the delay is 0 and the result is baseTime itself.
const doubles = [0, 1, -1, 0.1, 1e-5, 1e-6, 1e-7, 1.5e-7, 123e-9, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23,
  9007199254740993, 12345678901234567, 5.686216913944135e18, 1e11, 1.7976931348623157e308,
  -1.7976931348623157e308, 2.2250738585072014e-308, 2.225073858507201e-308, 5e-324, -5e-324,
  600, 610.5400621571054, 5008.695652173913, 0.30000000000000004, 1234.5, 1e100, 1e-100, 0.001,
  123456.789, Infinity, -Infinity, NaN];
let seed = 0x2545f491;
const next = () => { seed ^= seed << 13; seed ^= seed >>> 17; seed ^= seed << 5; return seed >>> 0; };
while (doubles.length < 120) {
  buffer.setUint32(0, next()); buffer.setUint32(4, next());
  if (Number.isFinite(buffer.getFloat64(0))) doubles.push(buffer.getFloat64(0));
}
for (const v of doubles) {
  const [row] = sweep(["--volume", "0", `--base-time=${v}`]);
  const r = checkResult(row, `baseTime ${v}`);
  check(Number.isNaN(v) ? bitsOf(r) : r, Number.isNaN(v) ? "0x7ff8000000000000" : v, `baseTime ${v}: the result`);
}

// Grids [FROM, TO, STEP or 0, points or 0]: the column fixed where FROM, TO and the step lie in
// [1e-6, 1e16), else with exponents; a step whose quotient falls a hair short; a single value;
// a curve the page's CSV takes in several slices of rows.
const grids = [[0, 7000, 0, 7], [0.5, 2500.25, 0, 5], [1e-7, 1, 0, 4], [0, 1e17, 0, 3],
  [1e-6, 2e-6, 0, 3], [-5, 5, 0, 6], [1, 1.000001, 0, 3], [0, 0.3, 0.1, 0], [0, 6000, 1.5, 0],
  [1250.5, 1250.5, 0, 0], [0, 7000, 0, 10001]];
for (const [from, to, step, points] of grids) {
  const range = `${from}:${to}` + (step ? `:${step}` : "");
  const rows = sweep([`--volume=${from === to ? from : range}`, ...(points ? ["--points", String(points)] : [])]);
  // The page's grids are of points (H.grid); a step's only the module's exports make.
  let volumes, text;
  if (!step) {
    const g = H.grid(from, to, points);
    volumes = g.values;
    text = (v) => H.gridText(g, v);
    // The page's CSV rows of this curve, in both notations, are vdfhost sweep's bytes.
    const inputs = Object.fromEntries(names.map((n) => [n, n === "volume" ? 0 : Number(rows[0][n])]));
    const results = rows.map((row) => fromBits(row.result_bits));
    for (const mark of [".", ","]) {
      const args = [`--volume=${from === to ? from : range}`, ...(points ? ["--points", String(points)] : []), "--decimal", mark];
      check(H.sweepCsv(null, true, inputs, g, results, mark), sweepText(args), `sweep ${range}: the CSV with '${mark}'`);
    }
  } else {
    const n = e.talvo_host_grid(from, to, step, points, 0, 0);
    const at = e.malloc(8 * Math.max(n, 1));
    e.talvo_host_grid(from, to, step, points, at, n);
    volumes = new Float64Array(e.memory.buffer, at, Math.max(n, 0)).slice();
    e.free(at);
    text = (v) => textOf((out, size) => e.talvo_host_grid_text(from, to, step, points, v, ".".charCodeAt(0), out, size));
  }
  check(volumes.length, rows.length, `sweep ${range}: volumes`);
  rows.slice(0, volumes.length).forEach((row, i) => {
    check(volumes[i], Number(row.volume), `sweep ${range}: volume ${i}`);
    check(text(volumes[i]), row.volume, `sweep ${range}: volume ${i}'s text`);
    checkResult(row, `sweep ${range}: row ${i}`);
  });
}
check(e.talvo_host_grid(0, 1, 0, 1, 0, 0), -1, "one point of a range");

// ---- The slope and the values on the way the page shows (host.js's slopes, derivatives and
// explain), against vdfhost sweep --derivative's bits and vdfhost table --explain's cells.
let slopes = 0;
for (const integer of ["13", "20", "40"]) {
  const args = ["--volume=0:7000", "--points", "351", "--integer", integer, "--derivative", "volume"];
  const rows = sweep(args), g = H.grid(0, 7000, 351);
  const inputs = Object.fromEntries(names.map((n) => [n, Number(rows[0][n])]));
  const got = H.slopes({ id }, inputs, g.values).slopes;
  check(got.length, rows.length, `sweep ${args.join(" ")}: slopes`);
  rows.forEach((row, i) => {
    ++slopes;
    check(bitsOf(got[i]), row.d_volume_bits, `sweep ${args.join(" ")}: row ${i}'s d/dvolume`);
    if (i % 50 === 0) check(bitsOf(H.derivatives({ id }, { ...inputs, volume: g.values[i] }).slopes.volume), row.d_volume_bits,
      `sweep ${args.join(" ")}: row ${i}'s d/dvolume of every derivative`);
  });
}
const explained = spawnSync(vdfhost, ["table", plugin, table, "--explain", "-o", "-"], { encoding: "utf8" });
if (explained.status !== 0) throw new Error(`vdfhost table --explain exited with ${explained.status}: ${explained.stderr}`);
const [explainHeader, ...explainRows] = explained.stdout.trim().split("\n").map((l) => l.split(";"));
for (const row of explainRows) {
  const inputs = Object.fromEntries(names.map((n) => [n, n in columnOf ? readNumber(row[explainHeader.indexOf(columnOf[n])], n === "integerValue") : defaults[n] ?? 0]));
  const values = H.explain({ id }, inputs);
  check(values.map((x) => x.name).join(), explainHeader.slice(explainHeader.indexOf("reason") + 1).join(), `row ${row[0]}: the names on the way`);
  for (const x of values)
    check(Number.isNaN(x.value) ? "" : H.format(x.value, ","), row[explainHeader.indexOf(x.name)], `row ${row[0]}: ${x.name}`);
}

console.log(`host exports of ${id}: ${rows.length} rows, ${results} results' texts, ${grids.length} sweeps' volumes, ${slopes} slopes, ` +
  `${explainRows.length} rows' values on the way, ${failures} failed`);
process.exit(failures ? 1 : 0);
