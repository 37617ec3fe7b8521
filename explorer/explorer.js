// The explorer page: the plug-ins' Calc from their WebAssembly modules (calc_modules.js), the
// facts from the plug-in list (plugin_list.js), the rules of results and numbers through host.js,
// the chart from uPlot. No server, no network. The chart shows the curves of the fields as they
// are, or a notice saying why it cannot: never curves of inputs the fields no longer hold.
"use strict";

const H = TalvoHost;
const FACTS = TALVO_FACTS;
const OUT_OF_RANGE = FACTS.outOfRangeImpedance;
const OBSERVED_COLOUR = "#111";
const COLOURS = ["#0b4f8a", "#b3261e", "#1b7a3a", "#7a3fa0", "#a35a00", "#00707a", "#444444", "#c2185b"];
const MAX_CURVES = 8;  // one colour each
const PAUSE_MS = 600; // a typed value is drawn after this pause, or at once on Enter
const $ = (id) => document.getElementById(id);

const explorer = {
  calcs: {},            // project -> Calc of its module
  plugin: null,         // the plug-in list's facts of the chosen plug-in
  other: null,          // the plug-in compared with, or null
  text: {},             // argument -> the text of its field
  otherText: {},        // argument -> the text of the compared plug-in's own field
  curves: [],           // {label, plugin, inputs, results: Float64Array, statuses: []}
  grid: null,           // the drawn volumes, H.grid's {from, to, points, values: Float64Array}
  zoom: null,           // [min, max] of the volume axis while zoomed, else null
  yZoom: null,          // [min, max] of the impedance axis while zoomed, else null
  problems: [],         // why the chart is not drawn: ["T is not a number ('abc')"]
  observed: [],         // {volume, impedance, attributes: {integerValue: 20}} as the fit module's
                        // table reader read them: a point's junction attributes beside its volume
  observedFor: null,    // the plug-in whose table reader read them
  fitResult: null,      // the last fit's answer (fit_panel.js)
  hidden: new Set(),    // the curves (indices) hidden in the legend
  view: "impedance",    // what the chart draws: "impedance", or "slope" (the result's derivative
                        // by volume, each curve's `slopes` from the host library)
  chart: null,
  lastRedrawMs: null, redraws: 0, redrawStart: 0,
  errors: [],
};
window.talvoExplorer = explorer;

// ---- Calc -----------------------------------------------------------------------------------

// Calc's nineteen positions from the inputs by name; the unread ones 0.
function calcArguments(inputs) {
  return FACTS.calcPositions.map((p) => (p.name === null ? 0 : inputs[p.name]));
}

// One call with the positions of `a`, spelled out: a spread or apply costs more than the call.
if (FACTS.calcPositions.length !== 19) throw new Error("Calc takes 19 positions here");
function call19(calc, a) {
  return calc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
    a[13], a[14], a[15], a[16], a[17], a[18]);
}

const VOLUME_POSITION = FACTS.calcPositions.findIndex((p) => p.name === "volume");
const readsOf = (p, name) => p.arguments.some((a) => a.argument === name);
const reads = (name) => readsOf(explorer.plugin, name);
const argumentFact = (name) => explorer.plugin.arguments.find((a) => a.argument === name);
const pluginOf = (project) => FACTS.plugins.find((p) => p.project === project);

function evaluate(p, inputs) {
  const r = call19(explorer.calcs[p.project], calcArguments(inputs));
  return { r, status: H.status(p, r, inputs.baseTime) };
}

// ---- Fields ---------------------------------------------------------------------------------

// The value a field's text means for argument `a`: {value} or {error} (said next to the field).
function readArgument(a, text) {
  const n = H.readNumber(text, a.integer);
  if (n.error) return n;
  if (a.integer && (n.value < a.min || n.value > a.max))
    return { error: `'${text.trim()}' is not a whole number from ${a.min} to ${a.max}` };
  return n;
}

// Marks a field and writes what is wrong with it into its message element; returns ok.
function mark(input, message, name, error) {
  input.setAttribute("aria-invalid", error ? "true" : "false");
  if (message) message.textContent = error ? `${name}: ${error}` : "";
  if (error) explorer.problems.push(`${name}: ${error}`);
  return !error;
}

// What vdfhost takes for an argument the plug-in does not read (and writes in a sweep's column):
// the default of the first plug-in of the list that reads it, else 0.
function unreadDefault(name) {
  for (const p of FACTS.plugins) {
    const a = p.arguments.find((x) => x.argument === name);
    if (a) return a.default;
  }
  return 0;
}

// Every read input from the fields, or null when one does not read as a value (the field marked).
function fieldInputs() {
  const inputs = {};
  for (const p of FACTS.calcPositions) if (p.name) inputs[p.name] = unreadDefault(p.name);
  let ok = true;
  for (const a of explorer.plugin.arguments) {
    const field = $("field-" + a.argument);
    if (field.disabled) { inputs[a.argument] = firstValue(a); continue; }
    const n = readArgument(a, field.value);
    ok = mark(field, $("error-" + a.argument), a.alias, n.error) && ok;
    inputs[a.argument] = n.value;
  }
  return ok ? inputs : null;
}

// The slider's span: the volume's range for the volume, else the list's span to explore.
function sliderRange(a) {
  if (a.argument === "volume") return [explorer.plugin.volumeRange[0], explorer.plugin.volumeRange[1], "any"];
  return [a.explore[0], a.explore[1], a.integer ? 1 : "any"];
}

const unitText = (a) => (a.unit ? ` ${a.unit}` : "");

function boundsText(a) {
  const [lo, hi] = sliderRange(a);
  const kind = a.integer ? (a.min === -2147483648 ? "a whole number" : `a whole number from ${a.min} to ${a.max}`) :
    a.above !== null ? `a number above ${H.format(a.above)}` : "any number";
  return `${a.alias}: ${kind}${unitText(a)}; default ${a.defaultText}; the slider spans ${H.format(lo)} to ${H.format(hi)}. ` +
    `${a.meaning} (Calc's ${a.argument}).`;
}

function argumentRow(a) {
  const row = document.createElement("div");
  row.className = "argument";
  const [lo, hi, step] = sliderRange(a);
  const id = "field-" + a.argument;
  row.innerHTML = `<label for="${id}">${a.alias}${a.unit ? " [" + a.unit + "]" : ""}</label>
    <input id="slider-${a.argument}" type="range" min="${lo}" max="${hi}" step="${step}" aria-label="${a.alias} slider" aria-describedby="help-${a.argument}">
    <input id="${id}" type="text" size="10" spellcheck="false" inputmode="decimal" aria-describedby="error-${a.argument} help-${a.argument}">
    <span class="error" id="error-${a.argument}"></span>
    <span class="bounds" id="help-${a.argument}">${boundsText(a)}</span>`;
  return row;
}

// A typed value is drawn once complete: after a pause, on Enter or on leaving the field; a fault
// is shown at once (next to the field and on the chart).
let typingTimer = 0;
function typed(what) {
  clearTimeout(typingTimer);
  explorer.problems = [];
  showReadout();
  if (!fieldInputs() || !readRange() || !readYMax()) { changed(what); return; }
  typingTimer = setTimeout(() => changed(what), PAUSE_MS);
}

function watchTyping(field, what) {
  field.addEventListener("input", () => typed(what));
  field.addEventListener("keydown", (e) => { if (e.key === "Enter") { clearTimeout(typingTimer); changed(what); } });
  field.addEventListener("change", () => { clearTimeout(typingTimer); changed(what); });
}

function buildArguments() {
  const box = $("arguments");
  box.querySelectorAll(".argument").forEach((e) => e.remove());
  for (const a of explorer.plugin.arguments) {
    const row = argumentRow(a);
    box.appendChild(row);
    const field = row.querySelector("#field-" + a.argument), slider = row.querySelector("input[type=range]");
    field.value = explorer.text[a.argument] ?? a.defaultText;
    slider.value = readArgument(a, field.value).value ?? a.default;
    const what = a.argument === "volume" ? "readout" : "curves";
    slider.addEventListener("input", () => {
      field.value = a.integer ? String(Math.round(Number(slider.value))) : H.format(Number(slider.value));
      changed(what);
    });
    field.addEventListener("input", () => {
      const v = readArgument(a, field.value).value;
      if (v !== undefined && Number.isFinite(v)) slider.value = v;
    });
    watchTyping(field, what);
  }
}

function buildCurveControls() {
  const vary = $("vary");
  vary.innerHTML = `<option value="">nothing (one curve)</option>`;
  for (const a of explorer.plugin.arguments) {
    if (a.argument === "volume") continue;
    vary.insertAdjacentHTML("beforeend", `<option value="${a.argument}">${a.alias}</option>`);
  }
}

// Why v is no value of argument `a` (a whole number outside its bounds), or null.
function outsideBounds(a, v) {
  return a.integer && (v < a.min || v > a.max) ? `'${v}' is not a whole number from ${a.min} to ${a.max}` : null;
}

// The values of the varied argument as the host library reads a list ("0,25; 0,5", "0,5",
// "20,23,30,40"; "0,25, 0,5" refused with both readings): {values} or {error}.
function variedValues(a) {
  const list = H.readList($("values").value, a.integer);
  if (list.error) return list;
  const bad = list.values.map((v) => outsideBounds(a, v)).find((e) => e);
  if (bad) return { error: bad };
  return list.values.length > MAX_CURVES ? { error: `${list.values.length} values: ${MAX_CURVES} curves at most` } : list;
}

// A list of values as the page writes one: ", " between them, or "; " with decimal commas.
function listText(a, values, comma) {
  return values.map((v) => (a.integer ? String(v) : H.format(v, comma ? "," : "."))).join(comma ? "; " : ", ");
}

// The varied argument's readout value: the first curve's (its default while the values are refused).
function firstValue(a) {
  const list = variedValues(a);
  return list.error ? a.default : list.values[0];
}

// The varied argument's field and slider take no value of their own: its values are the curves'.
function showVaried() {
  const vary = $("vary").value;
  for (const a of explorer.plugin.arguments) {
    const off = a.argument === vary;
    $("field-" + a.argument).disabled = off;
    $("error-" + a.argument).className = off ? "note" : "error";
    $("slider-" + a.argument).disabled = off;
    if (off) {
      $("field-" + a.argument).value = valueText(a, firstValue(a));
      $("error-" + a.argument).textContent = `${a.alias}: the curves' values (Vary); the readout shows the first`;
    }
    else if ($("error-" + a.argument).textContent.includes("(Vary)")) $("error-" + a.argument).textContent = "";
  }
}

// An argument's own set of curves: the list's picture for the integer it names, else four values
// across the span to explore.
function defaultValues(a) {
  const integers = (explorer.plugin.picture && explorer.plugin.picture.integerValues) || [];
  if (a.argument === "integerValue" && integers.length) return integers.map(String);
  const [lo, hi] = a.explore, out = [];
  for (let k = 1; k <= 4; ++k) {
    const v = lo + (hi - lo) * k / 4;
    out.push(a.integer ? String(Math.round(v)) : H.format(v));
  }
  return [...new Set(out)];
}

function varyChanged() {
  const a = argumentFact($("vary").value);
  $("values").value = a ? defaultValues(a).join(", ") : "";
  showVaried();
  changed("curves");
}

// The next value of the varied argument: the next whole value not shown yet (from the lowest
// once past the highest); for a double the last plus a quarter of the span to explore.
function addCurve() {
  const a = argumentFact($("vary").value);
  if (!a) return;
  const text = $("values").value, list = variedValues(a);
  const values = list.error ? [] : list.values;
  if (values.length >= MAX_CURVES) { // refused at the field: the eight curves stay drawn
    $("values-error").textContent = `values: ${MAX_CURVES} curves at most; remove a value to add another`;
    return;
  }
  const last = values.length ? values[values.length - 1] : a.default;
  let next = a.integer ? last + 1 : last + (a.explore[1] - a.explore[0]) / 4;
  if (a.integer) {
    const taken = new Set(values);
    if (next > a.explore[1]) next = a.explore[0];
    while (taken.has(next) && next < a.explore[1]) ++next;
    if (taken.has(next)) return;
  }
  // Decimal commas stay decimal commas: a ';' list, or one value written with a comma.
  const comma = text.includes(";") || (values.length === 1 && text.includes(","));
  $("values").value = listText(a, values.concat([next]), comma);
  changed("curves");
}

// ---- Curves ---------------------------------------------------------------------------------

function readRange() {
  const f = H.readNumber($("from").value, false), t = H.readNumber($("to").value, false);
  const n = H.readNumber($("points").value, true);
  const message = $("range-error");
  message.textContent = "";
  const say = (input, name, error) => { mark(input, null, name, error); if (error) message.textContent += `${name}: ${error}. `; return !error; };
  const okFrom = say($("from"), "volume from", f.error || (Number.isFinite(f.value) ? null : `'${H.format(f.value)}' is not finite`));
  const okTo = say($("to"), "volume to", t.error || (!Number.isFinite(t.value) ? `'${H.format(t.value)}' is not finite` :
    okFrom && !(t.value > f.value) ? `'${H.format(t.value)}' is not above volume from, ${H.format(f.value)}` : null));
  const okPoints = say($("points"), "points", n.error || (n.value >= 2 && n.value <= 100000 ? null : `'${n.value}' is not a whole number from 2 to 100000`));
  return okFrom && okTo && okPoints ? { from: f.value, to: t.value, points: n.value } : null;
}

// The impedance axis's top from its field: {top} (null when empty) or null when it is refused.
function readYMax() {
  const text = $("ymax").value;
  if (text.trim() === "") { mark($("ymax"), $("ymax-error"), "impedance up to", null); return { top: null }; }
  const n = H.readNumber(text, false);
  const error = n.error || (Number.isFinite(n.value) && n.value > 0 ? null : `'${text.trim()}' is not a number above 0`);
  return mark($("ymax"), $("ymax-error"), "impedance up to", error) ? { top: n.value } : null;
}

// The impedance axis's title: its unit in brackets, none for a plug-in whose result has no unit.
function impedanceLabel(unit) { return unit ? `impedance [${unit}]` : "impedance (no unit)"; }
// The y axis's title in the view shown: the impedance, or its slope by volume with their units.
function yLabel() {
  if (explorer.view !== "slope") return impedanceLabel(explorer.plugin.unit);
  const u = explorer.plugin.unit, v = volumeUnit();
  return `slope: impedance by volume` + (u || v ? ` [${u || "1"} per ${v || "unit of volume"}]` : " (no unit)");
}

const valueText = (a, v) => (a.integer ? String(v) : H.format(v));
// A curve's name: its plug-in, the values of `named` (arguments) in `inputs`, and the varied
// argument's value.
function curveLabel(p, a, v, named = [], inputs = {}) {
  const parts = named.map((x) => `${x.alias} ${valueText(x, inputs[x.argument])}${unitText(x)}`);
  if (a) parts.push(`${a.alias} ${valueText(a, v)}${unitText(a)}`);
  return [p.title].concat(parts).join(", ");
}

// ---- The compared plug-in -------------------------------------------------------------------

// Inputs are bound by name: the argument of plug-in q that has a's name and unit, else null.
const boundIn = (q, a) => q.arguments.find((x) => x.alias === a.alias && x.unit === a.unit) || null;
// The compared plug-in's arguments that the chosen one has no field of that name for: its own
// fields (the roundabout's diameter beside Akcelik, whose integer is Q).
const ownArguments = (q) => q.arguments.filter((x) => !boundIn(explorer.plugin, x));

// Its own fields, keeping what they hold (keep false: the fields of another compared plug-in).
function buildOtherArguments(keep = true) {
  const box = $("compare-arguments"), q = explorer.other, own = q ? ownArguments(q) : [];
  if (keep) box.querySelectorAll("input").forEach((f) => { explorer.otherText[f.id.replace("other-field-", "")] = f.value; });
  box.querySelectorAll(".argument").forEach((e) => e.remove());
  box.hidden = own.length === 0;
  for (const x of own) {
    const row = document.createElement("div"), id = "other-field-" + x.argument;
    row.className = "argument";
    row.innerHTML = `<label for="${id}">${q.title}: ${x.alias}${x.unit ? " [" + x.unit + "]" : ""}</label>
      <input id="${id}" type="text" size="10" spellcheck="false" inputmode="decimal" aria-describedby="other-error-${x.argument} other-help-${x.argument}">
      <span class="error" id="other-error-${x.argument}"></span>
      <span class="bounds" id="other-help-${x.argument}">${q.title}: ${boundsText(x)}</span>`;
    box.appendChild(row);
    const field = row.querySelector("input");
    field.value = explorer.otherText[x.argument] ?? x.defaultText;
    watchTyping(field, "curves");
  }
}

// The compared plug-in's inputs: by name from the chosen one's, its own fields for the rest,
// vdfhost's defaults for what it does not read; null when an own field is refused (marked).
function otherInputs(inputs) {
  const q = explorer.other, out = {};
  for (const p of FACTS.calcPositions) if (p.name) out[p.name] = unreadDefault(p.name);
  let ok = true;
  for (const x of q.arguments) {
    const a = boundIn(explorer.plugin, x);
    if (a) { out[x.argument] = inputs[a.argument]; continue; }
    const field = $("other-field-" + x.argument), n = readArgument(x, field.value);
    ok = mark(field, $("other-error-" + x.argument), `${q.title}: ${x.alias}`, n.error) && ok;
    out[x.argument] = n.value;
  }
  return ok ? out : null;
}

// The curves the controls ask for: one per value of the varied argument, for the plug-in and the
// one compared with (which takes the fields' inputs by name, and its own fields for the rest).
function requestedCurves(inputs) {
  const vary = $("vary").value, a = argumentFact(vary);
  let values = [undefined];
  if (a) {
    const list = variedValues(a);
    if (!mark($("values"), $("values-error"), "values", list.error)) return null;
    values = list.values;
  } else mark($("values"), $("values-error"), "values", null);
  const out = values.map((v) => ({ label: curveLabel(explorer.plugin, a, v), plugin: explorer.plugin, inputs: a ? { ...inputs, [vary]: v } : inputs }));
  if (!explorer.other) return out;
  const other = otherCurves(inputs, a, values);
  return other ? out.concat(other) : null;
}

// The compared plug-in's curves: one per value of the varied argument where it has one of that
// name, else one; each named by its own fields and the varied value.
function otherCurves(inputs, a, values) {
  const q = explorer.other, base = otherInputs(inputs);
  if (!base) return null;
  const x = a ? boundIn(q, a) : null, own = ownArguments(q);
  return (x ? values : [undefined]).map((v) => {
    const these = x ? { ...base, [x.argument]: v } : base;
    return { label: curveLabel(q, x, v, own, these), plugin: q, inputs: these };
  });
}

function computeCurves(wanted, grid) {
  return wanted.map((s) => {
    const args = calcArguments(s.inputs), n = grid.values.length, base = s.inputs.baseTime;
    const calc = explorer.calcs[s.plugin.project];
    const results = new Float64Array(n), statuses = new Array(n);
    for (let i = 0; i < n; ++i) {
      args[VOLUME_POSITION] = grid.values[i];
      results[i] = call19(calc, args);
      statuses[i] = H.status(s.plugin, results[i], base);
    }
    const slopes = explorer.view === "slope" ? H.slopes(s.plugin, s.inputs, grid.values).slopes : null;
    return { ...s, results, statuses, slopes };
  });
}

// The values the chart draws of a curve: its results, or their slopes by volume.
const drawn = (c) => (explorer.view === "slope" ? c.slopes : c.results);

const drawable = (status) => status === "ok" || status === "below_base_time";
// What a result that is not drawn is: out of range (1e11 or above), NaN or infinite.
const KINDS = { out_of_range: "out", above_out_of_range: "out", nan: "nan", infinite: "inf" };
const KIND_WORDS = { out: "out of range", nan: "NaN", inf: "infinite" };

function chartData(log) {
  const data = [Array.from(explorer.grid.values)];
  for (const c of explorer.curves)
    data.push(Array.from(drawn(c), (r, i) => (drawable(c.statuses[i]) && (!log || r > 0) ? r : null)));
  return data;
}

// ---- Chart ----------------------------------------------------------------------------------

// Index ranges of a curve where it is not drawn, each of one kind: [first, last, kind].
function stretches(curve) {
  const out = [];
  let start = -1, kind = null;
  curve.statuses.forEach((s, i) => {
    const k = KINDS[s] || null;
    if (k !== kind) {
      if (kind) out.push([start, i - 1, kind]);
      start = i; kind = k;
    }
  });
  if (kind) out.push([start, curve.statuses.length - 1, kind]);
  return out;
}

// A curve that is drawn nowhere in the window: said in words, not shaded over the whole chart.
function nowhereDrawn(c) {
  if (c.statuses.some(drawable)) return null;
  const kinds = new Set(c.statuses.map((s) => KINDS[s]));
  return kinds.size === 1 ? KIND_WORDS[[...kinds][0]] : "out of range, NaN or infinite";
}

// A small tile of the kind's hatching in the curve's colour: / out of range, dots NaN, \ infinite.
const patterns = {};
function pattern(ctx, colour, kind) {
  const key = colour + kind;
  if (patterns[key]) return patterns[key];
  const tile = document.createElement("canvas");
  tile.width = tile.height = 8;
  const t = tile.getContext("2d");
  t.strokeStyle = t.fillStyle = colour + "99";
  t.lineWidth = 1.5;
  if (kind === "nan") { t.beginPath(); t.arc(4, 4, 1.6, 0, 2 * Math.PI); t.fill(); }
  else {
    t.beginPath();
    if (kind === "out") { t.moveTo(0, 8); t.lineTo(8, 0); t.moveTo(-2, 2); t.lineTo(2, -2); t.moveTo(6, 10); t.lineTo(10, 6); }
    else { t.moveTo(0, 0); t.lineTo(8, 8); t.moveTo(-2, 6); t.lineTo(2, 10); t.moveTo(6, -2); t.lineTo(10, 2); }
    t.stroke();
  }
  return (patterns[key] = ctx.createPattern(tile, "repeat"));
}

// Pixel spans [x0, x1, kind] of a curve's stretches in the window, clipped to the plot.
function stretchSpans(u, c, left, right) {
  const v = explorer.grid.values, out = [];
  for (const [a, b, kind] of stretches(c)) {
    const x0 = Math.max(left, u.valToPos(v[a], "x", true)), x1 = Math.min(right, u.valToPos(v[b], "x", true));
    if (x1 >= x0) out.push([x0, Math.max(x1, x0 + 2), kind]);
  }
  return out;
}

function drawMarks(u) {
  const ctx = u.ctx, { left, top, width, height } = u.bbox;
  ctx.save();
  ctx.beginPath(); ctx.rect(left, top, width, height); ctx.clip();
  explorer.curves.forEach((c, k) => {
    if (nowhereDrawn(c) || !u.series[k + 1].show) return;
    for (const [x0, x1, kind] of stretchSpans(u, c, left, left + width)) {
      ctx.fillStyle = pattern(ctx, COLOURS[k % COLOURS.length], kind);
      ctx.fillRect(x0, top, x1 - x0, height);
    }
  });
  ctx.setLineDash([6, 4]);
  ctx.lineWidth = 1.5;
  for (const p of volumeSwitchPoints()) {
    if (!u.series[p.curve + 1].show) continue;
    const x = u.valToPos(p.volume, "x", true);
    ctx.strokeStyle = COLOURS[p.curve % COLOURS.length];
    ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + height); ctx.stroke();
  }
  ctx.restore();
  if (explorer.redrawStart) {
    explorer.lastRedrawMs = performance.now() - explorer.redrawStart;
    explorer.redrawStart = 0;
    explorer.redraws += 1;
  }
}

function volumeSwitchPoints() {
  const points = [];
  explorer.curves.forEach((c, k) => {
    for (const s of c.plugin.switchPoints) {
      if (s.argument !== "volume") continue;
      const [lo, hi] = s.integerValue;
      if (readsOf(c.plugin, "integerValue") && (c.inputs.integerValue < lo || c.inputs.integerValue > hi)) continue;
      points.push({ volume: s.value, what: s.what, curve: k });
    }
  });
  return points;
}

// The observed points over the curves, drawn on the chart's canvas: never a series of their
// own, whose volumes would cut every curve at each of them.
function drawObserved(u) {
  if (!explorer.observed.length) return;
  const ctx = u.ctx, { left, top, width, height } = u.bbox, log = $("log").checked;
  const radius = 3.5 * (window.devicePixelRatio || 1);
  ctx.save();
  ctx.beginPath(); ctx.rect(left, top, width, height); ctx.clip();
  ctx.fillStyle = OBSERVED_COLOUR;
  for (const p of explorer.observed) {
    if (log && !(p.impedance > 0)) continue;
    ctx.beginPath();
    ctx.arc(u.valToPos(p.volume, "x", true), u.valToPos(p.impedance, "y", true), radius, 0, 2 * Math.PI);
    ctx.fill();
  }
  ctx.restore();
}

// Tick labels as the axis needs them; the legend's values with every digit come from the readout.
function makeChart() {
  const box = $("chart");
  if (explorer.chart) explorer.chart.destroy();
  const log = $("log").checked;
  const series = [{ label: "volume" + (volumeUnit() ? ` [${volumeUnit()}]` : ""), value: (u, v) => (v == null ? "—" : H.format(v)) }]
    .concat(explorer.curves.map((c, k) => ({
      label: c.label, stroke: COLOURS[k % COLOURS.length], width: 2, spanGaps: false, show: !explorer.hidden.has(k),
      points: { show: false }, value: (u, v) => (v === null || v === undefined ? "—" : H.format(v)) })));
  const data = chartData(log);
  const same = (u, min, max) => [min, max];
  settingScale = true;
  explorer.chart = new uPlot({
    ...chartSize(), series, legend: { show: true, live: false },
    scales: { x: { time: false, auto: false, range: same }, y: { distr: log ? 3 : 1, log: 10, auto: false, range: same } },
    axes: [{ label: series[0].label, stroke: "#111", values: ticks },
      { label: yLabel(), stroke: "#111", size: axisSize,
        values: log ? decades : ticks }],
    cursor: { drag: { x: true, y: true, uni: 30, setScale: true }, bind: { dblclick: () => () => { resetZoom(); return null; } } },
    hooks: { draw: [drawMarks, drawObserved], setCursor: [showCursor], setScale: [scaleSet], setSeries: [seriesShown] },
  }, data, box);
  settingScale = false;
  explorer.chart.over.addEventListener("click", pinCursor);
  legendKeys();
  explorer.chart.over.addEventListener("mouseup", byUser); // before uPlot's own, on the document
}

const volumeUnit = () => argumentFact("volume").unit;

// The legend's rows as buttons: Tab reaches each, Enter or Space shows or hides its curve as a
// click does (uPlot's own handler).
function legendKeys() {
  const rows = explorer.chart.root.querySelectorAll(".u-legend .u-series");
  rows.forEach((row, i) => {
    const k = rows.length === explorer.chart.series.length ? i : i + 1; // the volume's row is left out
    if (k === 0) return;
    row.tabIndex = 0;
    row.setAttribute("role", "button");
    row.setAttribute("aria-pressed", String(explorer.chart.series[k].show));
    row.addEventListener("keydown", (e) => {
      if (e.key !== "Enter" && e.key !== " ") return;
      e.preventDefault();
      (row.querySelector(".u-label") || row).click();
    });
  });
}

// A curve shown or hidden in the legend: kept in the view's link, said on its row.
function seriesShown(u, k) {
  if (k === null || k === undefined || k < 1) return;
  if (u.series[k].show) explorer.hidden.delete(k - 1); else explorer.hidden.add(k - 1);
  const rows = u.root.querySelectorAll(".u-legend .u-series");
  const row = rows.length === u.series.length ? rows[k] : rows[k - 1];
  if (row) row.setAttribute("aria-pressed", String(u.series[k].show));
  if (explorer.curves.length) $("command").textContent = commandText(); // the shown curves' lines
  saveState();
}

// Tick labels without a thousands mark, which the page's own fields refuse as ambiguous ("1000",
// never "1,000"): each tick rounded to the decimals its step has (2.5: one), then the library's
// shortest decimal of it.
function ticks(u, splits, axis, space, step) {
  let digits = 0;
  while (digits < 20 && Math.abs(step * 10 ** digits - Math.round(step * 10 ** digits)) > 1e-6 * step * 10 ** digits) ++digits;
  return splits.map((v) => H.format(Number(v.toFixed(digits))));
}

// A log axis labels its powers of ten only, in vdfhost's notation ("1e+06", not "1,000,000").
function decades(u, splits) {
  return splits.map((v) => (v > 0 && Math.abs(Math.log10(v) - Math.round(Math.log10(v))) < 1e-9 ? H.format(v) : ""));
}

// The impedance axis as wide as its widest tick label needs, beside its title, ticks and gap.
let measurer = null;
function axisSize(u, values, axis) {
  if (!values) return 70;
  measurer = measurer || document.createElement("canvas").getContext("2d");
  measurer.font = u.axes[axis].font[0];
  const widest = Math.max(0, ...values.map((v) => measurer.measureText(v).width));
  return Math.ceil(widest) + 30 + 10 + 5 + 8; // title 30, ticks 10, gap 5, a margin
}

function chartSize() {
  const width = Math.max(200, $("chart-box").clientWidth || 800), h = window.innerHeight;
  // One column (the narrow layout of explorer.css): room below the chart for the inputs.
  if (window.matchMedia("(max-width: 50em)").matches) return { width, height: Math.round(Math.max(200, Math.min(h * 0.3, width * 0.8))) };
  return { width, height: Math.round(Math.min(420, Math.max(240, h * 0.55, width * 0.45))) };
}

// ---- Scales and zoom ------------------------------------------------------------------------

// The drawn values' least and greatest (above 0 on a log axis) of the points keep(c, i, value)
// takes, or null when none is drawn.
function visibleExtent(log, keep = () => true) {
  let lo = Infinity, hi = -Infinity;
  for (const c of explorer.curves)
    for (let i = 0; i < c.results.length; ++i) {
      const r = drawn(c)[i];
      if (!drawable(c.statuses[i]) || (log && !(r > 0)) || !keep(c, i, r)) continue;
      if (r < lo) lo = r;
      if (r > hi) hi = r;
    }
  return lo <= hi ? [lo, hi] : null;
}

// The impedance axis: a y zoom, else up to the field's value, else fitted to the curves from 0.
// The slope's axis: fitted to the slopes where the impedance lies below the impedance axis's top
// (the field's value), so that a pole the impedance view cuts off does not flatten the rest.
function yRange() {
  if (explorer.yZoom) return explorer.yZoom;
  const log = $("log").checked, fieldTop = (readYMax() || { top: null }).top;
  const slope = explorer.view === "slope";
  const e = slope && fieldTop !== null ? visibleExtent(log, (c, i) => c.results[i] <= fieldTop) : visibleExtent(log);
  const top = slope ? null : fieldTop;
  if (top !== null) return [log ? (e && e[0] < top ? e[0] : top * 1e-3) : Math.min(0, e ? e[0] : 0), top];
  if (!e) return log ? [1, 10] : [0, 1];
  if (log) return uPlot.rangeLog(e[0], e[1], 10, true);
  return uPlot.rangeNum(Math.min(0, e[0]), e[1] === e[0] && e[0] === 0 ? 1 : e[1], 0.1, true);
}

let settingScale = false;
function applyScales() {
  const u = explorer.chart, v = explorer.grid.values;
  settingScale = true;
  u.setScale("x", { min: v[0], max: v[v.length - 1] });
  const [min, max] = yRange();
  u.setScale("y", { min, max });
  settingScale = false;
}

// A zoom by drag or key: kept until reset, and the curves re-sampled on the new window. uPlot
// tells a scale's change after the call that made it, so only a change the modeller started
// (a drag on the chart, a key) is a zoom; the page's own scales are not.
let userScaling = false;
function byUser() { userScaling = true; setTimeout(() => { userScaling = false; }, 0); }

function scaleSet(u, key) {
  if (settingScale || !userScaling) return;
  const { min, max } = u.scales[key];
  if (!(min < max)) return;
  if (key === "x") { explorer.zoom = [min, max]; requestAnimationFrame(() => changed("curves")); }
  else explorer.yZoom = [min, max];
  showZoom();
}

function resetZoom() {
  explorer.zoom = explorer.yZoom = null;
  changed("curves");
}

// Fit y to the values drawn inside the window (not those above its top: the default view of the
// 4-arm roundabout cuts off impedances of up to 16 million near the entry capacity's zero).
function fitY() {
  const { x, y } = explorer.chart.scales, v = explorer.grid.values;
  const e = visibleExtent($("log").checked, (c, i, r) => v[i] >= x.min && v[i] <= x.max && r >= y.min && r <= y.max);
  if (!e) return;
  const pad = (e[1] - e[0]) * 0.02 || 1;
  explorer.yZoom = $("log").checked ? [e[0] / 1.05, e[1] * 1.05] : [e[0] >= 0 ? Math.max(0, e[0] - pad) : e[0] - pad, e[1] + pad];
  changed("curves");
}

function showZoom() {
  const z = explorer.zoom, y = explorer.yZoom, parts = [];
  if (z) parts.push(`volume ${H.format(z[0])} to ${H.format(z[1])}`);
  if (y) parts.push(`impedance ${H.format(y[0])} to ${H.format(y[1])}`);
  $("zoom-state").textContent = parts.length ? `zoomed: ${parts.join(", ")}` : "";
  $("reset-zoom").disabled = !parts.length;
}

// ---- Readout --------------------------------------------------------------------------------

// An input as vdfhost writes it: the integer in decimal, a double as its shortest round trip.
function inputText(r, v) { return r.integer ? String(v) : H.format(v); }

// What `vdfhost calc` prints for these inputs, with the result's 64 bits and its status.
function calcText(inputs, p = explorer.plugin) {
  const { r, status } = evaluate(p, inputs);
  const described = FACTS.readInputs.filter((x) => readsOf(p, x.name)).map((x) => `${x.name} ${inputText(x, inputs[x.name])}`);
  return `${p.id}: Calc(${described.join(", ")})\n` +
    `result  ${H.format(r)}\nhex     ${H.hexFloat(r)}\nbits    ${H.hexBits(r)}\nstatus  ${status}` +
    (r === OUT_OF_RANGE ? "\nOutOfRangeImpedance: the inputs lie outside the function's domain" : "") +
    derivativesText(p, inputs, r) + onTheWayText(p, inputs);
}

// The derivatives as vdfhost calc prints them ("d/dvolume         0.0016977...  0x1.bd0...p-10"),
// one line per double the plug-in reads, in Calc's order.
function derivativesText(p, inputs, r) {
  const d = H.derivatives(p, inputs);
  let out = "";
  for (const x of FACTS.readInputs) {
    if (!(x.name in d.slopes) || !readsOf(p, x.name)) continue;
    const label = "d/d" + x.name;
    out += `\n${label}${" ".repeat(Math.max(1, 18 - label.length))}${H.format(d.slopes[x.name])}  ${H.hexFloat(d.slopes[x.name])}`;
  }
  if (d.atSwitchPoint && r !== OUT_OF_RANGE)
    out += `\nvolume ${H.format(inputs.volume)} is where the curve changes: the derivatives are one-sided, those of the piece the result belongs to`;
  return out;
}

// A value on the way by the words a modeller reads it by: "entryCapacity" is "entry capacity".
const wordsOf = (name) => name.replace(/([a-z])([A-Z])/g, (m, a, b) => `${a} ${b.toLowerCase()}`);

// The values the body forms on the way to the result ("not formed": it returned before).
function onTheWayList(p, inputs, width = 0) {
  return H.explain(p, inputs).map((x) => `${wordsOf(x.name).padEnd(width)} ${Number.isNaN(x.value) ? "not formed" : H.format(x.value)}`);
}
function onTheWayText(p, inputs) {
  const list = onTheWayList(p, inputs, 16);
  return list.length ? `\non the way:\n  ${list.join("\n  ")}` : "";
}

function showReadout() {
  const inputs = fieldInputs();
  $("readout").textContent = inputs ? calcText(inputs) : "a field does not hold a value: see the marked field";
  if (!inputs) { $("summary").textContent = "a field does not hold a value"; return; }
  const { r, status } = evaluate(explorer.plugin, inputs), unit = explorer.plugin.unit;
  $("summary").textContent = `${explorer.plugin.title} at volume ${H.format(inputs.volume)}: ${H.format(r)}${unit ? " " + unit : ""}, ${status.replace(/_/g, " ")}`;
}

function cursorVolume(u) {
  const idx = u.cursor.idx;
  if (idx === null || idx === undefined) return null;
  return u.data[0][idx];
}

// One line a curve in a box of fixed height: the page below it does not move.
function showCursor(u) {
  const v = cursorVolume(u);
  if (v === null || v === undefined) return;
  $("cursor-readout").textContent = `at volume ${H.format(v)}:\n` + explorer.curves.map((c) => {
    const at = { ...c.inputs, volume: v }, { r, status } = evaluate(c.plugin, at);
    const slope = H.slopes(c.plugin, at, [v]).slopes[0];
    return `${c.label}: ${H.format(r)} (${status}), slope ${H.format(slope)}; ${onTheWayList(c.plugin, at).join(", ")}`;
  }).join("\n");
}

function pinCursor() {
  const v = cursorVolume(explorer.chart);
  if (v === null || v === undefined || !reads("volume")) return;
  $("field-volume").value = H.format(v);
  $("slider-volume").value = v;
  changed("readout");
}

// The chart's text alternative: the drawn values, built only while it is open.
function showValuesTable() {
  const t = $("values-table");
  if (!$("values-details").open || !explorer.curves.length) { t.innerHTML = ""; return; }
  const g = explorer.grid.values, every = Math.max(1, Math.ceil(g.length / 200));
  let html = `<caption>Every ${every === 1 ? "" : every + "th "}drawn volume</caption><thead><tr><th scope="col">volume</th>` +
    explorer.curves.map((c) => `<th scope="col">${c.label}</th>`).join("") + "</tr></thead><tbody>";
  for (let i = 0; i < g.length; i += every)
    html += `<tr><th scope="row">${H.format(g[i])}</th>` + explorer.curves.map((c) =>
      `<td>${drawable(c.statuses[i]) ? H.format(c.results[i]) : c.statuses[i].replace(/_/g, " ")}</td>`).join("") + "</tr>";
  t.innerHTML = html + "</tbody>";
}

// ---- Observed points (read by the fit module, fit_panel.js) ---------------------------------

// A curve scored against the observed points of its own junction: those whose attributes (the
// diameter, Akcelik's capacity and Q) are the curve's. The RMSE is the fit's (H.rmse) over the
// points where the curve has a drawn result. {points, used, rmse, junction: "diameter 20 m"}.
function scoreOf(c) {
  const attributes = explorer.observed.length ? Object.keys(explorer.observed[0].attributes) : [];
  const points = explorer.observed.filter((p) => attributes.every((k) => p.attributes[k] === c.inputs[k]));
  const fitted = [], observed = [];
  for (const p of points) {
    const { r, status } = evaluate(c.plugin, { ...c.inputs, volume: p.volume });
    if (drawable(status)) { fitted.push(r); observed.push(p.impedance); }
  }
  const junction = attributes.map((k) => c.plugin.arguments.find((a) => a.argument === k))
    .map((a) => `${a.alias} ${valueText(a, c.inputs[a.argument])}${unitText(a)}`).join(", ");
  return { points: points.length, used: fitted.length, rmse: fitted.length ? H.rmse(fitted, observed) : NaN, junction };
}

// One row a curve: how many points it is scored against and why those, and its RMSE.
function showRmse() {
  const body = $("rmse").querySelector("tbody"), all = explorer.observed.length;
  body.innerHTML = "";
  explorer.scores = [];
  if (!all) return;
  for (const c of explorer.curves) {
    const row = document.createElement("tr");
    const cells = [c.label];
    if (c.plugin !== explorer.observedFor) cells.push(`not scored: the points are read for ${explorer.observedFor.title}`, "—");
    else {
      const s = scoreOf(c), unit = c.plugin.unit ? " " + c.plugin.unit : "";
      explorer.scores.push({ label: c.label, ...s });
      cells.push((s.points ? `${s.used} of the ${s.points} points` : "no points") + (s.junction ? ` with ${s.junction}` : "") +
        (s.points < all ? ` (of ${all})` : ""), s.used ? H.format(s.rmse) + unit : "—");
    }
    for (const text of cells) row.insertCell().textContent = text;
    body.appendChild(row);
  }
}

// ---- Export ---------------------------------------------------------------------------------

// The curves of the fields' volumes (not a zoom's) as the host library writes a sweep: the bytes
// of the command lines below (`vdfhost sweep`, with --decimal , in the second notation); with a
// compared plug-in a first column names each row's.
function csvText(mark = $("notation").value) {
  const r = readRange(), g = H.grid(r.from, r.to, r.points), curves = computeCurves(shownCurves(), g);
  const several = explorer.other !== null;
  return curves.map((c, k) => H.sweepCsv(several ? c.plugin.id : null, k === 0, c.inputs, g, c.results, mark)).join("");
}

const platformFile = (p) => `${p.output}x64.${/Win/.test(navigator.platform) ? "dll" : "so"}`;

// The varied argument of plug-in p: the chosen one's, or the compared one's of that name.
function variedOf(p) {
  const a = argumentFact($("vary").value);
  return a && (p === explorer.plugin ? a : boundIn(p, a));
}

// The command lines of plug-in p's curves: one, with --integer listing the curves' values, when
// they differ in nothing else; one a curve otherwise.
function sweepLines(p, files) {
  const r = readRange(), opts = FACTS.sweepOptions, curves = shownCurves().filter((c) => c.plugin === p);
  const decimal = $("notation").value === "," ? " --decimal ," : "";
  const line = (inputs, integers) => {
    let t = `vdfhost sweep ${files} ${opts.volume} ${H.format(r.from)}:${H.format(r.to)} --points ${r.points}${decimal}`;
    if (readsOf(p, "integerValue")) t += ` ${opts.integerValue} ${integers.join(",")}`;
    for (const a of p.arguments)
      if (a.argument !== "volume" && a.argument !== "integerValue") t += ` ${opts[a.argument]} ${H.format(inputs[a.argument])}`;
    return t;
  };
  const v = variedOf(p);
  if (!v || v.argument === "integerValue") return [line(curves[0].inputs, curves.map((x) => x.inputs.integerValue))];
  return curves.map((x) => line(x.inputs, [x.inputs.integerValue]));
}

// The `vdfhost sweep` command lines that write the CSV's rows, in its order: a compared plug-in
// that takes every input by the same name on the same line as the chosen one, each else on its own.
function commandText() {
  const p = explorer.plugin, q = explorer.other;
  const same = q && q.arguments.length === p.arguments.length && q.arguments.every((x) => {
    const a = boundIn(p, x);
    return a && a.argument === x.argument;
  });
  const v = variedOf(p);
  if (same && (!v || v.argument === "integerValue")) return sweepLines(p, `${platformFile(p)} ${platformFile(q)}`).join("\n");
  return [p].concat(q ? [q] : []).flatMap((x) => sweepLines(x, platformFile(x))).join("\n");
}

// The view's link copied, and said so; where the browser refuses, where the link is instead.
async function copyLink() {
  saveStateNow();
  const say = (t) => { $("link-state").textContent = t; };
  try {
    if (!navigator.clipboard) throw new Error("no clipboard");
    await navigator.clipboard.writeText(location.href);
    say("copied the link to this view");
  } catch (e) {
    say("the browser did not let the page copy: the address bar holds the link to this view");
  }
}

function download(name, type, data) {
  const a = document.createElement("a");
  a.href = typeof data === "string" && data.startsWith("data:") ? data : URL.createObjectURL(new Blob([data], { type }));
  a.download = name;
  document.body.appendChild(a); a.click(); a.remove();
}

// An export's file name: the plug-in and its inputs but the volume, a varied one with the
// curves' values ("Kreisverkehr_4armig_diameter=20,23,30,40_divisor=1_T=0.25_J=0.5_t0=10.svg"),
// then the compared plug-in's and its own inputs. Only letters, digits and . , = + - _ stay.
function exportName(extension) {
  const part = (p) => {
    const curves = shownCurves().filter((c) => c.plugin === p), named = [p.project];
    for (const a of p.arguments) {
      if (a.argument === "volume") continue;
      const values = [...new Set(curves.map((c) => valueText(a, c.inputs[a.argument])))];
      named.push(`${a.alias}=${values.join(",")}`);
    }
    return named.join("_");
  };
  const parts = [part(explorer.plugin)].concat(explorer.other ? ["vs", part(explorer.other)] : []);
  return parts.join("_").replace(/[^A-Za-z0-9.,=+_-]/g, "") + "." + extension;
}

// The curves shown (not hidden in the legend); all of them when every one is hidden.
function shownCurves() {
  const shown = explorer.curves.filter((c, k) => !explorer.hidden.has(k));
  return shown.length ? shown : explorer.curves;
}

const escapeXml = (s) => String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// The fixed inputs of the chart: every read input but the volume and the varied argument.
function fixedInputsText() {
  const inputs = explorer.curves.length ? explorer.curves[0].inputs : {};
  return explorer.plugin.arguments.filter((a) => a.argument !== "volume" && a.argument !== $("vary").value)
    .map((a) => `${a.alias} ${valueText(a, inputs[a.argument])}${unitText(a)}`).join(", ");
}

function chartTitle() {
  const p = explorer.plugin, o = explorer.other;
  return `${p.title} (${p.id})` + (o ? ` and ${o.title} (${o.id})` : "");
}

// The chart as the screen shows it, standing alone: title and fixed inputs, grid and ticks of the
// screen's axes, titles with units, the hatching, the curves clipped at the frame, the legend.
const SVG = { W: 960, H: 620, L: 90, R: 20, T: 64, B: 60 };

function svgPatterns() {
  let defs = "";
  explorer.curves.forEach((c, k) => {
    const colour = COLOURS[k % COLOURS.length];
    defs += `<pattern id="out${k}" width="8" height="8" patternUnits="userSpaceOnUse"><path d="M0 8L8 0M-2 2L2 -2M6 10L10 6" stroke="${colour}" stroke-opacity="0.6" stroke-width="1.5"/></pattern>` +
      `<pattern id="inf${k}" width="8" height="8" patternUnits="userSpaceOnUse"><path d="M0 0L8 8M-2 6L2 10M6 -2L10 2" stroke="${colour}" stroke-opacity="0.6" stroke-width="1.5"/></pattern>` +
      `<pattern id="nan${k}" width="8" height="8" patternUnits="userSpaceOnUse"><circle cx="4" cy="4" r="1.6" fill="${colour}" fill-opacity="0.6"/></pattern>\n`;
  });
  return defs;
}

function svgAxes(u, px, py) {
  const { W, H, L, R, T, B } = SVG, log = $("log").checked;
  let out = "";
  u.axes[0]._splits.forEach((v, i) => {
    const x = px(v).toFixed(2);
    out += `<line x1="${x}" y1="${T}" x2="${x}" y2="${H - B}" stroke="#ddd"/><text x="${x}" y="${H - B + 18}" text-anchor="middle">${escapeXml(u.axes[0]._values[i])}</text>\n`;
  });
  u.axes[1]._splits.forEach((v, i) => {
    const y = py(v).toFixed(2);
    out += `<line x1="${L}" y1="${y}" x2="${W - R}" y2="${y}" stroke="#ddd"/><text x="${L - 6}" y="${y}" dy="4" text-anchor="end">${escapeXml(u.axes[1]._values[i])}</text>\n`;
  });
  return out + `<rect x="${L}" y="${T}" width="${W - L - R}" height="${H - T - B}" fill="none" stroke="#111"/>
<text x="${(L + W - R) / 2}" y="${H - B + 40}" text-anchor="middle">${escapeXml(u.series[0].label)}</text>
<text x="18" y="${(T + H - B) / 2}" transform="rotate(-90 18 ${(T + H - B) / 2})" text-anchor="middle">${escapeXml(yLabel())}${log ? " (log)" : ""}</text>\n`;
}

function svgCurves(u, px, py) {
  const log = $("log").checked, v = explorer.grid.values, { L, R, T, B, W, H } = SVG;
  const clampPx = (y) => Math.max(-1e5, Math.min(1e5, y)).toFixed(2); // far outside: clipped all the same
  let body = "";
  explorer.curves.forEach((c, k) => {
    if (!u.series[k + 1].show) return;
    if (!nowhereDrawn(c))
      for (const [a, b, kind] of stretches(c)) {
        const x0 = Math.max(L, px(v[a])), x1 = Math.min(W - R, px(v[b]));
        if (x1 >= x0) body += `<rect x="${x0.toFixed(2)}" y="${T}" width="${Math.max(x1 - x0, 2).toFixed(2)}" height="${H - T - B}" fill="url(#${kind}${k})"/>\n`;
      }
    let pts = [];
    const flush = () => { if (pts.length > 1) body += `<polyline fill="none" stroke="${COLOURS[k % COLOURS.length]}" stroke-width="2" points="${pts.join(" ")}"/>\n`; pts = []; };
    drawn(c).forEach((r, i) => {
      if (!drawable(c.statuses[i]) || (log && r <= 0)) { flush(); return; }
      pts.push(`${px(v[i]).toFixed(2)},${clampPx(py(r))}`);
    });
    flush();
  });
  for (const p of volumeSwitchPoints()) {
    const x = px(p.volume).toFixed(2);
    body += `<line x1="${x}" y1="${T}" x2="${x}" y2="${H - B}" stroke="${COLOURS[p.curve % COLOURS.length]}" stroke-dasharray="6 4" stroke-width="1.5"/>\n`;
  }
  for (const p of explorer.observed)
    if (!log || p.impedance > 0) body += `<circle cx="${px(p.volume).toFixed(2)}" cy="${clampPx(py(p.impedance))}" r="3.5" fill="${OBSERVED_COLOUR}"/>\n`;
  return body;
}

function svgLegend() {
  const { H, L } = SVG;
  let out = "", x = L, y = H + 8;
  const items = explorer.curves.map((c, k) => ({ text: c.label + (nowhereDrawn(c) ? ` (${nowhereDrawn(c)} everywhere)` : ""), colour: COLOURS[k % COLOURS.length] }))
    .filter((it, k) => !explorer.hidden.has(k));
  if (explorer.observed.length) items.push({ text: `the ${explorer.observed.length} observed points`, colour: OBSERVED_COLOUR, dot: true });
  items.forEach((it) => {
    const w = 40 + 7.6 * it.text.length;
    if (x + w > SVG.W - 10 && x > L) { x = L; y += 20; }
    out += (it.dot ? `<circle cx="${x + 12}" cy="${y}" r="3.5" fill="${it.colour}"/>` : `<line x1="${x}" y1="${y}" x2="${x + 24}" y2="${y}" stroke="${it.colour}" stroke-width="3"/>`) +
      `<text x="${x + 30}" y="${y + 4}">${escapeXml(it.text)}</text>\n`;
    x += w;
  });
  y += 22;
  out += `<text x="${L}" y="${y}" font-size="12">hatched: / out of range (1e11 or above), dots NaN, \\ infinite; dashed: switch points</text>\n`;
  return { out, height: y + 14 };
}

function svgText() {
  const u = explorer.chart, { W, H, L, R, T, B } = SVG, log = $("log").checked;
  const xs = u.scales.x, ys = u.scales.y, fy = (v) => (log ? Math.log10(v) : v);
  const px = (v) => L + (v - xs.min) / (xs.max - xs.min) * (W - L - R);
  const py = (v) => H - B - (fy(v) - fy(ys.min)) / (fy(ys.max) - fy(ys.min)) * (H - T - B);
  const legend = svgLegend();
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${legend.height}" font-family="sans-serif" font-size="13">\n` +
    `<rect width="100%" height="100%" fill="#fff"/>\n<defs><clipPath id="plot"><rect x="${L}" y="${T}" width="${W - L - R}" height="${H - T - B}"/></clipPath>\n${svgPatterns()}</defs>\n` +
    `<text x="${L}" y="24" font-size="17" font-weight="bold">${escapeXml(chartTitle())}</text>\n` +
    `<text x="${L}" y="46">${escapeXml(fixedInputsText())}</text>\n` +
    svgAxes(u, px, py) + `<g clip-path="url(#plot)">\n${svgCurves(u, px, py)}</g>\n` + legend.out + "</svg>\n";
}

// The PNG: the SVG drawn on white, so that it stands alone on any background.
async function pngData() {
  const svg = svgText(), img = new Image();
  img.src = "data:image/svg+xml;base64," + btoa(unescape(encodeURIComponent(svg)));
  await img.decode();
  const c = document.createElement("canvas");
  c.width = img.width; c.height = img.height;
  const ctx = c.getContext("2d");
  ctx.fillStyle = "#fff";
  ctx.fillRect(0, 0, c.width, c.height);
  ctx.drawImage(img, 0, 0);
  return c.toDataURL("image/png");
}

// ---- State in the URL -----------------------------------------------------------------------

// The URL follows the view a moment after the last change: writing history costs milliseconds.
let saveTimer = 0;
function saveState() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveStateNow, 100);
}

function saveStateNow() {
  const s = new URLSearchParams();
  s.set("plugin", explorer.plugin.project);
  if (explorer.other) s.set("compare", explorer.other.project);
  for (const a of explorer.plugin.arguments) s.set(a.argument, $("field-" + a.argument).value);
  if (explorer.other) for (const x of ownArguments(explorer.other)) s.set("other." + x.argument, $("other-field-" + x.argument).value);
  for (const id of ["vary", "values", "from", "to", "points", "ymax"]) s.set(id, $(id).value);
  if ($("log").checked) s.set("log", "1");
  if ($("notation").value === ",") s.set("notation", ",");
  if (explorer.view === "slope") s.set("view", "slope");
  if (explorer.zoom) s.set("xzoom", explorer.zoom.map((v) => H.format(v)).join(":"));
  if (explorer.yZoom) s.set("yzoom", explorer.yZoom.map((v) => H.format(v)).join(":"));
  if (explorer.hidden.size) s.set("hidden", [...explorer.hidden].sort((a, b) => a - b).join(","));
  history.replaceState(null, "", "#" + s.toString());
}

function readState() {
  const s = new URLSearchParams(location.hash.slice(1));
  const p = pluginOf(s.get("plugin")) || FACTS.plugins[0];
  return { plugin: p, s };
}

// The link's zooms ("xzoom=1750:5250", read as the fields read numbers) and hidden curves.
function restoreView(s) {
  const span = (key) => {
    if (!s.has(key)) return null;
    const v = s.get(key).split(":").map((t) => H.readNumber(t, false).value);
    return v.length === 2 && v[0] < v[1] ? v : null;
  };
  explorer.zoom = span("xzoom");
  explorer.yZoom = span("yzoom");
  explorer.hidden = new Set((s.get("hidden") || "").split(",").filter((t) => /^\d+$/.test(t)).map(Number));
  if (explorer.zoom || explorer.yZoom || explorer.hidden.size) {
    if (explorer.chart) { explorer.chart.destroy(); explorer.chart = null; }
    changed("curves");
  }
}

// ---- Updates --------------------------------------------------------------------------------

// "curves": recompute and redraw; "readout": the field readout only.
function changed(what) {
  clearTimeout(typingTimer);
  explorer.problems = [];
  if (what === "readout") { showReadout(); showNotice(); saveState(); return; }
  explorer.redrawStart = performance.now();
  update();
}

// The chart hidden behind a notice while a field is refused: never curves of other inputs.
function showNotice() {
  const list = [...new Set(explorer.problems)], box = $("chart-box");
  box.classList.toggle("stale", list.length > 0);
  $("chart-notice").hidden = list.length === 0;
  $("chart-notice").textContent = list.length ? `not updated: ${list.join("; ")}` : "";
}

function update() {
  showReadout();
  const inputs = fieldInputs(), range = readRange(), ymax = readYMax();
  const wanted = inputs && range && ymax ? requestedCurves(inputs) : null;
  showNotice();
  if (!wanted) { explorer.redrawStart = 0; return; }
  const z = explorer.zoom;
  explorer.grid = z ? H.grid(z[0], z[1], range.points) : H.grid(range.from, range.to, range.points);
  // Another set of curves: the hidden ones were of the set before.
  if (explorer.curves.length && wanted.length !== explorer.curves.length) explorer.hidden = new Set();
  explorer.curves = computeCurves(wanted, explorer.grid);
  const u = explorer.chart, log = $("log").checked;
  settingScale = true; // the page's own scales, not a zoom
  const sameShape = u && u.series.length === wanted.length + 1 && explorer.chartLog === log &&
    explorer.chartPlugin === explorer.plugin.project && explorer.chartView === explorer.view;
  if (sameShape) explorer.chart.setData(chartData(log), false);
  else makeChart();
  explorer.chartLog = log;
  explorer.chartPlugin = explorer.plugin.project;
  explorer.chartView = explorer.view;
  settingScale = false;
  relabel();
  applyScales();
  afterDraw();
}

function relabel() {
  const u = explorer.chart, rows = u.root.querySelectorAll(".u-legend .u-series");
  u.series.forEach((s, k) => {
    if (k === 0 || k > explorer.curves.length) return;
    s.label = explorer.curves[k - 1].label;
    const row = rows.length === u.series.length ? rows[k] : rows[k - 1]; // the volume's row is left out
    const label = row && row.querySelector(".u-label");
    if (label) label.textContent = s.label;
  });
}

function afterDraw() {
  showVaried();
  $("chart-title").textContent = chartTitle();
  $("chart-inputs").textContent = fixedInputsText();
  showChartNotes();
  showRmse();
  showZoom();
  showValuesTable();
  $("command").textContent = commandText();
  saveState();
}

// Switch points by their curve, and the curves drawn nowhere in the window, in words.
function showChartNotes() {
  const list = $("chart-notes");
  list.innerHTML = "";
  const add = (text) => { const li = document.createElement("li"); li.textContent = text; list.appendChild(li); };
  explorer.curves.forEach((c) => { const w = nowhereDrawn(c); if (w) add(`${c.label}: ${w} at every volume shown, so not drawn`); });
  for (const p of volumeSwitchPoints()) add(`${explorer.curves[p.curve].label}: volume ${H.format(p.volume)}: ${p.what}`);
  for (const s of explorer.plugin.switchPoints)
    if (s.argument !== "volume") add(`${explorer.plugin.title}: ${argumentFact(s.argument).alias} ${s.value}: ${s.what}`);
  if (explorer.observed.length) add(`black dots: the ${explorer.observed.length} observed points`);
}

function domainText(p) {
  const unit = p.unit ? `in ${p.unit}` : "without a unit";
  return `${p.description}; the result ${unit}; domain: ${p.domain}.`;
}

function choosePlugin(p, s) {
  explorer.plugin = p;
  explorer.text = {};
  explorer.zoom = explorer.yZoom = null;
  explorer.hidden = new Set();
  for (const a of p.arguments) if (s && s.has(a.argument)) explorer.text[a.argument] = s.get(a.argument);
  $("plugin").value = p.project;
  $("domain").textContent = domainText(p);
  buildArguments();
  buildCurveControls();
  const integers = (p.picture && p.picture.integerValues) || [];
  $("vary").value = s && s.has("vary") ? s.get("vary") : (integers.length && reads("integerValue") ? "integerValue" : "");
  const a = argumentFact($("vary").value);
  $("values").value = s && s.has("values") ? s.get("values") : a ? defaultValues(a).join(", ") : "";
  $("from").value = s && s.has("from") ? s.get("from") : H.format(p.volumeRange[0]);
  $("to").value = s && s.has("to") ? s.get("to") : H.format(p.volumeRange[1]);
  $("points").value = s && s.has("points") ? s.get("points") : "2001";
  $("log").checked = s ? s.get("log") === "1" : !!(p.picture && p.picture.log);
  $("ymax").value = s && s.has("ymax") ? s.get("ymax") : (p.picture && p.picture.yMax) || "";
  showVaried();
  buildOtherArguments();
  FitPanel.choose();
  if (explorer.chart) { explorer.chart.destroy(); explorer.chart = null; }
  changed("curves");
}

function chooseOther(project) {
  explorer.other = pluginOf(project) || null;
  explorer.otherText = {};
  buildOtherArguments(false);
  if (explorer.chart) { explorer.chart.destroy(); explorer.chart = null; }
  changed("curves");
}

// The chart's view, impedance or slope: its own y axis, so the impedance's y zoom goes.
function showView(view) {
  explorer.view = view === "slope" ? "slope" : "impedance";
  $("view-" + explorer.view).checked = true;
  explorer.yZoom = null;
  changed("curves");
}

// ---- Keyboard -------------------------------------------------------------------------------

function chartKeys(e) {
  const u = explorer.chart;
  if (!u) return;
  const { min, max } = u.scales.x, w = max - min;
  const set = (a, b) => { byUser(); u.setScale("x", { min: a, max: b }); };
  if (e.key === "ArrowLeft") set(min - w / 10, max - w / 10);
  else if (e.key === "ArrowRight") set(min + w / 10, max + w / 10);
  else if (e.key === "+" || e.key === "=") set(min + w / 4, max - w / 4);
  else if (e.key === "-") set(min - w / 2, max + w / 2);
  else if (e.key === "0" || e.key === "Home") resetZoom();
  else if (e.key === "Enter") pinCursor();
  else return;
  e.preventDefault();
}

// The chart follows the width of its box (a window resize, a narrow screen turned).
function followResize() {
  let frame = 0;
  new ResizeObserver(() => {
    cancelAnimationFrame(frame);
    frame = requestAnimationFrame(() => { if (explorer.chart) { settingScale = true; explorer.chart.setSize(chartSize()); settingScale = false; } });
  }).observe($("chart-box"));
}

// ---- Start ----------------------------------------------------------------------------------

function decode(base64) {
  const s = atob(base64), bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

async function loadModules() {
  for (const p of FACTS.plugins) {
    const { instance } = await WebAssembly.instantiate(decode(TALVO_CALC_MODULES[p.project]), {});
    const e = instance.exports;
    const id = new TextDecoder().decode(new Uint8Array(e.memory.buffer, e.GetID(), p.id.length + 1));
    if (id !== p.id + "\0") throw new Error(`the module of ${p.project} is not ${p.id}`);
    explorer.calcs[p.project] = e.Calc;
    if (p === FACTS.plugins[0]) H.attach(e); // the rules are the same library in every module
  }
}

function listen() {
  const select = $("plugin"), compare = $("compare");
  for (const p of FACTS.plugins) {
    select.insertAdjacentHTML("beforeend", `<option value="${p.project}">${p.title} (${p.id})</option>`);
    compare.insertAdjacentHTML("beforeend", `<option value="${p.project}">${p.title} (${p.id})</option>`);
  }
  select.addEventListener("change", () => choosePlugin(pluginOf(select.value), null));
  compare.addEventListener("change", () => chooseOther(compare.value));
  $("vary").addEventListener("change", varyChanged);
  for (const id of ["values", "from", "to", "points", "ymax"]) watchTyping($(id), "curves");
  $("log").addEventListener("change", () => { explorer.yZoom = null; changed("curves"); });
  for (const id of ["view-impedance", "view-slope"]) $(id).addEventListener("change", () => showView($(id).value));
  $("add-curve").addEventListener("click", addCurve);
  $("fit-y").addEventListener("click", fitY);
  $("reset-zoom").addEventListener("click", resetZoom);
  $("values-details").addEventListener("toggle", showValuesTable);
  // The command lines write the CSV's notation (--decimal ,).
  $("notation").addEventListener("change", () => { if (explorer.curves.length) $("command").textContent = commandText(); saveState(); });
  FitPanel.listen();
  $("export-csv").addEventListener("click", () => download(exportName("csv"), "text/csv", csvText()));
  $("export-svg").addEventListener("click", () => download(exportName("svg"), "image/svg+xml", svgText()));
  $("export-png").addEventListener("click", async () => download(exportName("png"), "image/png", await pngData()));
  $("copy-link").addEventListener("click", copyLink);
  $("chart").addEventListener("keydown", chartKeys);
}

async function start() {
  await loadModules();
  listen();
  followResize();
  const { plugin, s } = readState();
  if (s.has("compare")) { explorer.other = pluginOf(s.get("compare")) || null; $("compare").value = explorer.other ? explorer.other.project : ""; }
  for (const [key, value] of s) if (key.startsWith("other.")) explorer.otherText[key.slice(6)] = value;
  if (s.get("notation") === ",") $("notation").value = ",";
  if (s.get("view") === "slope") { explorer.view = "slope"; $("view-slope").checked = true; }
  choosePlugin(plugin, location.hash.length > 1 ? s : null);
  restoreView(s);
  explorer.ready = true;
}

Object.assign(explorer, { csvText, svgText, pngData, commandText, calcText, stretches });
start().catch((e) => { explorer.errors.push(String(e)); console.error(e); $("readout").textContent = "the page could not start: " + e; });
