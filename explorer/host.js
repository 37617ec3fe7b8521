// The page's one door to the host library's rules, which every plug-in's WebAssembly module
// exports (host/capi/host_api.h): a result's status, the reading of a typed number, the texts of a
// double and the volumes of a sweep with their column's text. The page calls these and never
// decides a status or reads or writes a number itself.
//   attach(exports)               the exports of one module, once, before any other call
//   status(plugin, r, baseTime)   the label of FACTS.statuses result r has
//   readNumber(text, integer)     {value} or {error}: what a modeller typed, or why it is none
//   format(v, mark)               the shortest decimal that reads back to v, mark "." or ","
//   hexFloat(v), hexBits(v)       "0x1.59bd5052b3567p+3" (subnormals "0x0.8p-1022"), "0x40259bd5052b3567"
//   grid(from, to, points)        the volumes of `vdfhost sweep --volume FROM:TO --points N`:
//                                 {from, to, points, values: Float64Array}
//   gridText(grid, v, mark)       volume v as that sweep's volume column writes it
//   readList(text, integer)       {values} or {error}: a list typed in one field ("0,25; 0,5")
//   rmse(fitted, observed)        the fit's RMSE of two arrays of numbers
//   sweepCsv(id, header, inputs, grid, results, mark)
//                                 a curve's rows as `vdfhost sweep --decimal MARK` writes them:
//                                 inputs by Calc's names, results at grid.values; id null: no
//                                 plugin column; header true: the header line first
//   slopes(plugin, inputs, volumes, wrt)
//                                 the exact derivative of Calc's result by input wrt ("volume")
//                                 at each of the volumes, the other inputs by Calc's names, from
//                                 the library's plug-in bodies: {slopes, atSwitchPoint} (NaN
//                                 where the result is out of range)
//   derivatives(plugin, inputs)   every derivative at one row: {slopes: {volume: ..., ...},
//                                 atSwitchPoint} (the slope inputs talvo_host_slope_name names)
//   explain(plugin, inputs)       the values the body forms on the way to its result, in its
//                                 order: [{name: "entryCapacity", value}] (NaN: not formed)
"use strict";

const TalvoHost = (() => {
  const utf8 = new TextEncoder(), decoder = new TextDecoder();
  let e = null, labels = [], names = [], slopeNames = [], integers = new Set(), buffer = 0, value = 0;
  const BUFFER = 512;
  const ids = {};

  const bytes = () => new Uint8Array(e.memory.buffer);
  function cString(at) {
    const m = bytes();
    let end = at;
    while (m[end]) ++end;
    return decoder.decode(m.subarray(at, end));
  }
  function place(text) {
    const b = utf8.encode(text + "\0"), at = e.malloc(b.length);
    bytes().set(b, at);
    return at;
  }
  // The text write(out, size) puts into the buffer; `what` names it when the library refuses.
  function written(write, what) {
    const n = write(buffer, BUFFER);
    if (n < 0 || n >= BUFFER) throw new Error(`the host library writes no ${what}`);
    return cString(buffer);
  }

  function attach(exports) {
    e = exports;
    e._initialize();
    buffer = e.malloc(BUFFER);
    value = e.malloc(8);
    for (let i = 0; i < e.talvo_host_status_count(); ++i) labels.push(cString(e.talvo_host_status_label(i)));
    for (let i = 0; i < e.talvo_host_input_count(); ++i) names.push(cString(e.talvo_host_input_name(i)));
    for (let i = 0; i < e.talvo_host_slope_count(); ++i) slopeNames.push(cString(e.talvo_host_slope_name(i)));
    // The read inputs a derivative is taken by are the doubles; the others (integerValue) int32.
    integers = new Set(names.filter((n) => !slopeNames.includes(n)));
  }

  // n bytes of the module's memory, which does not grow: a refusal where it has no room.
  function room(n) {
    const at = e.malloc(n);
    if (!at) throw new Error(`the module's memory holds no further ${n} bytes: take fewer points`);
    return at;
  }

  // n doubles placed in the module's memory for the length of body(at).
  function withDoubles(values, body) {
    const at = room(8 * Math.max(values.length, 1));
    try {
      new Float64Array(e.memory.buffer, at, values.length).set(values);
      return body(at);
    } finally { e.free(at); }
  }

  // The text write(out, size) writes, however long: its length first, then the text.
  function wholeText(write, what) {
    const n = write(0, 0);
    if (n < 0) throw new Error(`the host library writes no ${what}`);
    const at = room(n + 1);
    try {
      write(at, n + 1);
      return decoder.decode(bytes().slice(at, at + n));
    } finally { e.free(at); }
  }

  // The plug-in's GetID, placed in the module's memory once.
  function idOf(plugin) { return ids[plugin.id] || (ids[plugin.id] = place(plugin.id)); }

  function status(plugin, r, baseTime) { return labels[e.talvo_host_status(idOf(plugin), r, baseTime)]; }

  const format = (v, mark = ".") =>
    written((out, size) => e.talvo_host_format(v, mark.charCodeAt(0), out, size), `${v} with '${mark}'`);
  const hexFloat = (v) => written((out, size) => e.talvo_host_hex_float(v, out, size), `hex float of ${v}`);
  const hexBits = (v) => written((out, size) => e.talvo_host_hex_bits(v, out, size), `bits of ${v}`);

  function grid(from, to, points) {
    const n = e.talvo_host_grid(from, to, 0, points, 0, 0);
    if (n < 0) throw new Error(`vdfhost sweep makes no volumes of ${from}:${to} in ${points} points`);
    const at = e.malloc(8 * n);
    try {
      e.talvo_host_grid(from, to, 0, points, at, n);
      return { from, to, points, values: new Float64Array(e.memory.buffer, at, n).slice() };
    } finally { e.free(at); }
  }

  const gridText = (g, v, mark = ".") => written((out, size) =>
    e.talvo_host_grid_text(g.from, g.to, 0, g.points, v, mark.charCodeAt(0), out, size), `volume ${v} with '${mark}'`);

  function readNumber(text, integer) {
    const at = place(text);
    try {
      const r = e.talvo_host_read_number(at, integer ? 1 : 0, value, buffer, BUFFER);
      if (r < 0) throw new Error("talvo_host_read_number refused its arguments");
      return r === 0 ? { value: new Float64Array(e.memory.buffer, value, 1)[0] } : { error: cString(buffer) };
    } finally { e.free(at); }
  }

  function readList(text, integer) {
    const at = place(text), message = e.malloc(4096);
    try {
      const n = e.talvo_host_read_list(at, integer ? 1 : 0, 0, 0, message, 4096);
      if (n < 0) throw new Error("talvo_host_read_list refused its arguments");
      if (n === 0) return { error: cString(message) };
      return withDoubles(new Array(n).fill(0), (values) => {
        e.talvo_host_read_list(at, integer ? 1 : 0, values, n, message, 4096);
        return { values: Array.from(new Float64Array(e.memory.buffer, values, n)) };
      });
    } finally { e.free(at); e.free(message); }
  }

  const rmse = (fitted, observed) => withDoubles(fitted, (f) => withDoubles(observed, (o) =>
    e.talvo_host_rmse(fitted.length, f, o, 0)));

  // In slices of rows: a module's memory holds a slice's text, not a long curve's.
  const SLICE = 4096;
  function sweepCsv(id, header, inputs, g, results, mark = ".") {
    const at = id === null ? 0 : idOf({ id }), parts = [];
    withDoubles(names.map((n) => inputs[n]), (i) => {
      for (let first = 0; first < results.length; first += SLICE) {
        const part = results.slice(first, first + SLICE);
        parts.push(withDoubles(part, (r) => wholeText((out, size) => e.talvo_host_sweep_csv(at, header && first === 0 ? 1 : 0,
          i, g.from, g.to, 0, g.points, first, part.length, r, mark.charCodeAt(0), out, size),
          `sweep rows ${first} to ${first + part.length - 1} of ${g.from}:${g.to} in ${g.points} points`)));
      }
    });
    return parts.join("");
  }

  // The inputs as the C face's columns (host_column.h: a pointer and a stride, four bytes each
  // here): every input one value (stride 0), integerValue as an int32, the volume the doubles at
  // `volumes` when that is not 0. body(columns) with them in the module's memory.
  function withColumns(inputs, volumes, body) {
    const at = room(16 * names.length);
    try {
      const columns = new Int32Array(e.memory.buffer, at, 2 * names.length), one = at + 8 * names.length;
      names.forEach((n, k) => {
        const slot = one + 8 * k;
        if (integers.has(n)) new Int32Array(e.memory.buffer, slot, 1)[0] = inputs[n];
        else new Float64Array(e.memory.buffer, slot, 1)[0] = inputs[n];
        const varying = n === "volume" && volumes;
        columns[2 * k] = varying ? volumes : slot;
        columns[2 * k + 1] = varying ? 8 : 0;
      });
      return body(at);
    } finally { e.free(at); }
  }

  function slopes(plugin, inputs, volumes, wrt = "volume") {
    const k = slopeNames.indexOf(wrt), n = volumes.length;
    if (k < 0) throw new Error(`the host library takes no derivative by ${wrt}`);
    const out = new Float64Array(n), at = new Int32Array(n);
    for (let first = 0; first < n; first += SLICE) {
      const part = volumes.slice(first, first + SLICE), m = part.length;
      withDoubles(part, (v) => withColumns(inputs, v, (columns) => {
        const d = room(8 * m), s = room(4 * m);
        try {
          if (e.talvo_host_derivatives(idOf(plugin), columns, m, k, 0, d, s) < 0)
            throw new Error(`the host library has no derivatives of ${plugin.id}`);
          out.set(new Float64Array(e.memory.buffer, d, m), first);
          at.set(new Int32Array(e.memory.buffer, s, m), first);
        } finally { e.free(d); e.free(s); }
      }));
    }
    return { slopes: out, atSwitchPoint: at };
  }

  function derivatives(plugin, inputs) {
    const d = room(8 * slopeNames.length), flag = room(4);
    try {
      withColumns(inputs, 0, (columns) => {
        if (e.talvo_host_derivatives(idOf(plugin), columns, 1, -1, 0, d, flag) < 0)
          throw new Error(`the host library has no derivatives of ${plugin.id}`);
      });
      const values = new Float64Array(e.memory.buffer, d, slopeNames.length), out = {};
      slopeNames.forEach((n, k) => { out[n] = values[k]; });
      return { slopes: out, atSwitchPoint: new Int32Array(e.memory.buffer, flag, 1)[0] === 1 };
    } finally { e.free(d); e.free(flag); }
  }

  function explain(plugin, inputs) {
    const id = idOf(plugin), n = e.talvo_host_explained_count(id);
    if (n < 0) throw new Error(`the host library has no values on the way of ${plugin.id}`);
    return withDoubles(new Array(n).fill(0), (out) => withColumns(inputs, 0, (columns) => {
      e.talvo_host_explain(id, columns, 1, out);
      const values = new Float64Array(e.memory.buffer, out, n);
      return Array.from(values, (value, k) => ({ name: cString(e.talvo_host_explained_name(id, k)), value }));
    }));
  }

  return { attach, status, slopes, derivatives, explain, readNumber, format, hexFloat, hexBits, grid, gridText, readList, rmse, sweepCsv };
})();
