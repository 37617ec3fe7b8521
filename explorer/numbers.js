// The texts of a double the host library's exports do not serve (host.js serves the shortest
// decimal, the reading of a typed number and a result's status; the fit module reads the
// observed points' table):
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

  return { gridText, hexBits, hexFloat };
})();

if (typeof module !== "undefined") module.exports = TalvoNumbers;
