// The page's one door to the host library's rules, which every plug-in's WebAssembly module
// exports (host/host_api.h): a result's status, the reading of a typed number and the shortest
// text of a double. The page calls these and never decides a status or reads or writes a
// number itself; hexFloat, hexBits and gridText (a sweep's volume column) stay in numbers.js.
//   attach(exports)               the exports of one module, once, before any other call
//   status(plugin, r, baseTime)   the label of FACTS.statuses result r has
//   readNumber(text, integer)     {value} or {error}: what a modeller typed, or why it is none
//   format(v, mark)               the shortest decimal that reads back to v, mark "." or ","
"use strict";

const TalvoHost = (() => {
  const N = TalvoNumbers;
  const utf8 = new TextEncoder(), decoder = new TextDecoder();
  let e = null, labels = [], buffer = 0, value = 0;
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

  function attach(exports) {
    e = exports;
    e._initialize();
    buffer = e.malloc(BUFFER);
    value = e.malloc(8);
    for (let i = 0; i < e.talvo_host_status_count(); ++i) labels.push(cString(e.talvo_host_status_label(i)));
  }

  // The plug-in's GetID, placed in the module's memory once.
  function idOf(plugin) { return ids[plugin.id] || (ids[plugin.id] = place(plugin.id)); }

  function status(plugin, r, baseTime) { return labels[e.talvo_host_status(idOf(plugin), r, baseTime)]; }

  function format(v, mark = ".") {
    const n = e.talvo_host_format(v, mark.charCodeAt(0), buffer, BUFFER);
    if (n < 0 || n >= BUFFER) throw new Error(`the host library formats no ${v} with '${mark}'`);
    return cString(buffer);
  }

  function readNumber(text, integer) {
    const at = place(text);
    try {
      const r = e.talvo_host_read_number(at, integer ? 1 : 0, value, buffer, BUFFER);
      if (r < 0) throw new Error("talvo_host_read_number refused its arguments");
      return r === 0 ? { value: new Float64Array(e.memory.buffer, value, 1)[0] } : { error: cString(buffer) };
    } finally { e.free(at); }
  }

  return { attach, status, readNumber, format, hexFloat: N.hexFloat, hexBits: N.hexBits,
    gridText: N.gridText };
})();
