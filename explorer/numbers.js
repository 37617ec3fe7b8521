// The texts of a double the host library's exports do not serve (host.js serves the shortest
// decimal, the reading of a typed number and a result's status), and the observed points'
// table until the fit panel reads it with the library's table reader:
//   hexFloat(v)   "0x1.59bd5052b3567p+3", subnormals "0x0.8p-1022", "-0x0p+0"
//   hexBits(v)    the 64-bit pattern, "0x40259bd5052b3567"
//   gridText(v, fixed)  a sweep's volume column: the shortest digits in %f (fixed) or %e form
// JavaScript's own Number-to-text gives the shortest digits; only the layout is ours.
"use strict";

const TalvoNumbers = (() => {
  const view = new DataView(new ArrayBuffer(8));

  function bitsOf(v) {
    view.setFloat64(0, v);
    return [view.getUint32(0), view.getUint32(4)];
  }

  // The shortest round-trip digits of finite v > 0 and the decimal exponent of the first digit.
  function digitsOf(v) {
    const [mantissa, exponent] = v.toExponential().split("e");
    return { digits: mantissa.replace(".", ""), exponent: Number(exponent) };
  }

  function scientific(d, e) {
    const magnitude = Math.abs(e);
    return d[0] + (d.length > 1 ? "." + d.slice(1) : "") + "e" + (e < 0 ? "-" : "+") +
      (magnitude < 10 ? "0" : "") + magnitude;
  }

  function fixed(d, e) {
    if (e < 0) return "0." + "0".repeat(-e - 1) + d;
    if (d.length <= e + 1) return d + "0".repeat(e + 1 - d.length);
    return d.slice(0, e + 1) + "." + d.slice(e + 1);
  }

  function special(v) {
    if (Number.isNaN(v)) return "nan";
    if (v === Infinity) return "inf";
    if (v === -Infinity) return "-inf";
    return null;
  }

  function sign(v) { return v < 0 || Object.is(v, -0) ? "-" : ""; }

  function gridText(v, inFixed) {
    const s = special(v);
    if (s !== null) return s;
    if (v === 0) return sign(v) + (inFixed ? "0" : "0e+00");
    const { digits, exponent } = digitsOf(Math.abs(v));
    return sign(v) + (inFixed ? fixed(digits, exponent) : scientific(digits, exponent));
  }

  function hex8(n) { return n.toString(16).padStart(8, "0"); }

  function hexBits(v) {
    const [hi, lo] = bitsOf(v);
    return "0x" + hex8(hi) + hex8(lo);
  }

  function hexFloat(v) {
    const s = special(v);
    if (s !== null) return s;
    const [hi, lo] = bitsOf(v);
    const negative = hi >>> 31 ? "-" : "";
    const biased = (hi >>> 20) & 0x7ff;
    const fraction = (hex8(hi & 0xfffff).slice(3) + hex8(lo)).replace(/0+$/, "");
    if (biased === 0 && fraction === "") return negative + "0x0p+0";
    const exponent = biased === 0 ? -1022 : biased - 1023;
    return negative + (biased === 0 ? "0x0" : "0x1") + (fraction ? "." + fraction : "") + "p" +
      (exponent < 0 ? "-" : "+") + Math.abs(exponent);
  }

  // A double as a modeller types it: a decimal or hex float, "inf", "-inf", "nan"; the whole
  // text must be the number, else null.
  function parseDouble(text) {
    const t = text.trim();
    if (/^[+-]?(inf|infinity)$/i.test(t)) return t[0] === "-" ? -Infinity : Infinity;
    if (/^[+-]?nan$/i.test(t)) return NaN;
    const hex = /^([+-]?)0x([0-9a-f]*)(?:\.([0-9a-f]*))?p([+-]?\d+)$/i.exec(t);
    if (hex) {
      const whole = hex[2], frac = hex[3] || "";
      if (whole + frac === "") return null;
      const m = BigInt("0x" + whole + frac);
      if (m > 2n ** 53n) return null; // more bits than a double holds: not read as typed
      const v = Number(m) * Math.pow(2, Number(hex[4]) - 4 * frac.length);
      return hex[1] === "-" ? -v : v;
    }
    if (!/^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(t)) return null;
    const v = Number(t);
    return Number.isFinite(v) ? v : null;
  }

  // Observed points: a header row, then rows of volume and measured impedance in the first two
  // columns. The separator is the one the header row holds most of (comma, semicolon, tab; a
  // comma when it holds none); in a semicolon file a value with one comma and no point reads the
  // comma as the decimal point. Throws Error naming line, column and value.
  function parseObserved(text) {
    const lines = text.replace(/^\ufeff/, "").split(/\r?\n/);
    const separators = [",", ";", "\t"];
    const counts = separators.map((s) => lines[0].split(s).length - 1);
    let best = 0;
    for (let k = 1; k < separators.length; ++k) if (counts[k] > counts[best]) best = k;
    const separator = separators[best];
    const points = [];
    lines.forEach((line, i) => {
      if (i === 0 || line.trim() === "") return;
      const fields = line.split(separator);
      if (fields.length < 2)
        throw new Error(`line ${i + 1}: expected volume${separator === "\t" ? "<tab>" : separator}impedance, got '${line}'`);
      const values = fields.slice(0, 2).map((f, column) => {
        let s = f.trim().replace(/^"(.*)"$/, "$1");
        if (separator === ";" && !s.includes(".") && s.indexOf(",") === s.lastIndexOf(","))
          s = s.replace(",", ".");
        const v = parseDouble(s);
        if (v === null || !Number.isFinite(v))
          throw new Error(`line ${i + 1}, column ${column + 1}: '${f}' is not a number`);
        return v;
      });
      points.push({ volume: values[0], impedance: values[1] });
    });
    if (points.length === 0) throw new Error("no rows of volume and impedance after the header row");
    return { separator, points };
  }

  return { gridText, hexBits, hexFloat, parseObserved };
})();

if (typeof module !== "undefined") module.exports = TalvoNumbers;
