// The observed points' table of the page's fit, until the fit panel reads it with the host
// library's table reader (the fit module), which replaces this file:
//   parseObserved(text)   {separator, points: [{volume, impedance}]}, or throws naming the line
"use strict";

const TalvoObserved = (() => {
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

  return { parseObserved };
})();
