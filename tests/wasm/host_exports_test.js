// A page's module's host exports (host/host_api.h) against vdfhost: every row of a junction
// table that vdfhost table evaluates with the native plug-in, its cells read by
// talvo_host_read_number, its result's status, reason and number text by the module, each
// compared with vdfhost's output, text for text. The module is instantiated as the page does:
// no imports, then its _initialize.
//
//   node host_exports_test.js MODULE.wasm VDFHOST PLUGIN TABLE.csv
"use strict";
const fs = require("fs");
const { spawnSync } = require("child_process");

const [moduleFile, vdfhost, plugin, table] = process.argv.slice(2);
const e = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(moduleFile)), {}).exports;
e._initialize(); // a reactor's constructors, once, as the page calls them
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
  const value = e.malloc(8), message = e.malloc(512);
  try {
    const r = withText(s, (t) => e.talvo_host_read_number(t, isInteger, value, message, 512));
    return r === 0 ? new Float64Array(e.memory.buffer, value, 1)[0] : cString(message);
  } finally { e.free(value); e.free(message); }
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
  check(textOf((out, size) => e.talvo_host_format(result, ",".charCodeAt(0), out, size)), row[col("impedance")], `row ${row[0]}: the result's text`);
  const status = withText(id, (p) => e.talvo_host_status(p, result, inputs[names.indexOf("baseTime")]));
  check(cString(e.talvo_host_status_label(status)), row[col("status")], `row ${row[0]}: status`);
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
console.log(`host exports of ${id}: ${rows.length} rows, ${failures} failed`);
process.exit(failures ? 1 : 0);
