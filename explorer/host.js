// The page's one door to the rules a result and a number follow: a result's status, the reading
// of a typed number and the text of a double. Everything else in the page calls these and
// nothing else, so that the rules can come from the host library's exports in each plug-in's
// WebAssembly module without the page changing; today they come from numbers.js.
//   status(plugin, r, baseTime)   the label of statuses (FACTS.statuses) result r has
//   readNumber(text, integer)     {value} or {error}: what a modeller typed, or why it is refused
//   format(v)                     the shortest round-trip decimal, as vdfhost writes it
"use strict";

const TalvoHost = (() => {
  const N = TalvoNumbers;
  const OUT_OF_RANGE = TALVO_FACTS.outOfRangeImpedance;

  function status(plugin, r, baseTime) {
    if (Number.isNaN(r)) return "nan";
    if (!Number.isFinite(r)) return "infinite";
    if (r === OUT_OF_RANGE) return "out_of_range";
    if (r > OUT_OF_RANGE) return "above_out_of_range";
    if (plugin.arguments.some((a) => a.argument === "baseTime") && r < baseTime) return "below_base_time";
    return "ok";
  }

  function readNumber(text, integer) {
    if (text.trim() === "") return { error: "is empty" };
    const v = N.parseDouble(text);
    if (v === null) return { error: `is not a number ('${text}')` };
    if (integer && !(Number.isInteger(v) && v >= -2147483648 && v <= 2147483647))
      return { error: `is not a whole number ('${text}')` };
    return { value: v };
  }

  return { status, readNumber, format: N.shortest, hexFloat: N.hexFloat, hexBits: N.hexBits,
    gridText: N.gridText, parseObserved: N.parseObserved };
})();
