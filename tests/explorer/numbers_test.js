#!/usr/bin/env node
// The page's hex and sweep-column texts (explorer/numbers.js) against vdfhost's own, as a modeller sees both:
//
//   node tests/explorer/numbers_test.js --native BUILD
//
// For each double of a table of awkward ones and of random bit patterns, `vdfhost calc` prints the
// result as decimal and hex float; a sweep prints a volume column in fixed or in scientific
// notation. The page must write the same text.
// Ends with "explorer-numbers: N passed, N failed".
"use strict";

const path = require("path");
const { execFileSync } = require("child_process");
const N = require(path.join(__dirname, "..", "..", "explorer", "numbers.js"));

const argv = process.argv.slice(2);
if (argv[0] !== "--native" || !argv[1]) {
  console.error("usage: numbers_test.js --native BUILD");
  process.exit(2);
}
const vdfhost = path.join(path.resolve(argv[1]), "vdfhost", "vdfhost");
const rvl4 = path.join(path.resolve(argv[1]), "TalvoVDF_RvL_4armigx64.so");
const rvl3 = path.join(path.resolve(argv[1]), "TalvoVDF_RvL_3armigx64.so");

function fromBits(hi, lo) {
  const b = Buffer.alloc(8);
  b.writeUInt32BE(hi >>> 0, 0); b.writeUInt32BE(lo >>> 0, 4);
  return b.readDoubleBE(0);
}

// Awkward doubles: powers of ten at the notation's edges, the ends of the doubles, -0, and the
// values a plug-in returns beyond OutOfRangeImpedance.
const table = [0, -0, 1, -1, 0.1, 1e-5, 1e-6, 1e-7, 1.5e-7, 123e-9, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23,
  9007199254740993, 12345678901234567, 5.686216913944135e18, 1e11, 1.7976931348623157e308,
  2.2250738585072014e-308, 5e-324, 4.9406564584124654e-324, 2.225073858507201e-308, 600, 610.5400621571054,
  5008.695652173913, 0.30000000000000004, 100, 1234.5, 1e100, 1e-100, 0.001, 0.0001, 123456.789];
// Random finite bit patterns, fixed seed: every exponent is as likely.
let seed = 0x2545f491;
const next = () => { seed ^= seed << 13; seed ^= seed >>> 17; seed ^= seed << 5; return seed >>> 0; };
while (table.length < 160) {
  const v = fromBits(next(), next());
  if (Number.isFinite(v)) table.push(v);
}

let passed = 0, failed = 0;
function check(what, want, got) {
  if (want === got) { ++passed; return; }
  ++failed;
  console.log(`FAIL ${what}: wanted '${want}', got '${got}'`);
}

const run = (args) => execFileSync(vdfhost, args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });

for (const v of table) {
  // A result: RvL 3-arm at volume v / 1e3 spreads results over many magnitudes.
  const out = run(["calc", rvl3, "--volume", N.hexFloat(Math.abs(v) % 1e6)]);
  const r = fromHex(out.match(/^hex +(\S+)$/m)[1]);
  check(`hexFloat of ${out.match(/^result +(\S+)$/m)[1]}`, out.match(/^hex +(\S+)$/m)[1], N.hexFloat(r));
}

// A sweep's volume column: fixed when FROM, TO and the step lie in [1e-6, 1e16), else scientific.
for (const [from, to, points] of [[0, 7000, 7], [0.5, 2500.25, 5], [1e-7, 1, 4], [0, 1e17, 3], [1e-6, 2e-6, 3], [-5, 5, 6]]) {
  const rows = run(["sweep", rvl4, "--volume", `${N.hexFloat(from)}:${N.hexFloat(to)}`, "--points", String(points)])
    .trim().split("\n").slice(1).map((l) => l.split(",")[0]);
  const step = (to - from) / (points - 1);
  const fits = (x) => Math.abs(x) === 0 || (Math.abs(x) < 1e16 && Math.abs(x) >= 1e-6);
  const fixed = fits(from) && fits(to) && fits(step);
  rows.forEach((text, i) => check(`sweep ${from}:${to} row ${i}`, text, N.gridText(i === points - 1 ? to : from + i * step, fixed)));
}

// The hex floats vdfhost prints as the doubles they are, read here on their own.
function fromHex(text) {
  if (text === "inf") return Infinity;
  if (text === "nan") return NaN;
  const m = /^(-?)0x([01])(?:\.([0-9a-f]+))?p([+-]\d+)$/.exec(text);
  const frac = m[3] || "";
  const v = Number(BigInt("0x" + m[2] + frac)) * Math.pow(2, Number(m[4]) - 4 * frac.length);
  return m[1] ? -v : v;
}

console.log(`explorer-numbers: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
