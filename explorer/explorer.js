// The explorer page: the plug-ins' Calc from their WebAssembly modules (calc_modules.js), the
// facts from the plug-in list (plugin_list.js), the chart from uPlot. No server, no network.
"use strict";

const N = TalvoNumbers;
const FACTS = TALVO_FACTS;
const OUT_OF_RANGE = FACTS.outOfRangeImpedance;
const COLOURS = ["#0b4f8a", "#b3261e", "#1b7a3a", "#7a3fa0", "#a35a00", "#00707a", "#444444", "#c2185b"];
const $ = (id) => document.getElementById(id);

const explorer = {
  calcs: {},            // project -> Calc of its module
  plugin: null,         // the plug-in list's facts of the chosen plug-in
  text: {},             // argument -> the text of its field
  curves: [],           // {label, inputs, results: Float64Array, statuses: []}
  grid: null,           // {values: Float64Array, fixed}
  observed: [],
  fitted: null,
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

function callCalc(calc, inputs) { return call19(calc, calcArguments(inputs)); }
const VOLUME_POSITION = FACTS.calcPositions.findIndex((p) => p.name === "volume");

function statusOf(r, readsBaseTime, baseTime) {
  if (Number.isNaN(r)) return "nan";
  if (!Number.isFinite(r)) return "infinite";
  if (r === OUT_OF_RANGE) return "out_of_range";
  if (r > OUT_OF_RANGE) return "above_out_of_range";
  if (readsBaseTime && r < baseTime) return "below_base_time";
  return "ok";
}

const reads = (name) => explorer.plugin.arguments.some((a) => a.argument === name);
const argumentFact = (name) => explorer.plugin.arguments.find((a) => a.argument === name);
const calcOf = () => explorer.calcs[explorer.plugin.project];

function evaluate(inputs) {
  const r = callCalc(calcOf(), inputs);
  return { r, status: statusOf(r, reads("baseTime"), inputs.baseTime) };
}

// ---- Fields ---------------------------------------------------------------------------------

// The value a field's text means, or null (the field is then marked and nothing is drawn).
function valueOf(fact, text) {
  const v = N.parseDouble(text);
  if (v === null) return null;
  if (fact && fact.integer) {
    if (!Number.isInteger(v) || v < fact.min || v > fact.max) return null;
  }
  return v;
}

function mark(input, ok, why) {
  input.setAttribute("aria-invalid", ok ? "false" : "true");
  input.title = ok ? "" : why;
  return ok;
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

// Every read input from the fields, or null when one does not read as a value.
function fieldInputs() {
  const inputs = {};
  for (const p of FACTS.calcPositions) if (p.name) inputs[p.name] = unreadDefault(p.name);
  let ok = true;
  for (const a of explorer.plugin.arguments) {
    const field = $("field-" + a.argument);
    const v = valueOf(a, field.value);
    ok = mark(field, v !== null, a.integer ? `a whole number from ${a.min} to ${a.max}` : "a number") && ok;
    inputs[a.argument] = v;
  }
  return ok ? inputs : null;
}

function sliderRange(a) {
  if (a.integer) return [a.min, a.max, 1];
  if (a.argument === "volume") return [explorer.plugin.volumeRange[0], explorer.plugin.volumeRange[1], "any"];
  const d = Math.abs(a.default) || 1;
  return [a.argument === "baseTime" ? 0 : 0, 4 * d, "any"];
}

function boundsText(a) {
  const unit = a.unit ? ` ${a.unit}` : "";
  if (a.integer) return `whole ${a.unit ? a.unit : "numbers"}, ${a.min} to ${a.max}; default ${a.defaultText}`;
  const [lo, hi] = sliderRange(a);
  return `any double (the slider spans ${N.shortest(lo)} to ${N.shortest(hi)}${unit}); default ${a.defaultText}${unit}`;
}

function buildArguments() {
  const box = $("arguments");
  box.querySelectorAll(".argument").forEach((e) => e.remove());
  for (const a of explorer.plugin.arguments) {
    const row = document.createElement("div");
    row.className = "argument";
    const [lo, hi, step] = sliderRange(a);
    const id = "field-" + a.argument;
    row.innerHTML = `<label for="${id}" title="${a.meaning}">${a.alias}${a.unit ? " [" + a.unit + "]" : ""}</label>
      <input id="slider-${a.argument}" type="range" min="${lo}" max="${hi}" step="${step}" aria-label="${a.alias} slider">
      <input id="${id}" type="text" size="10" spellcheck="false" inputmode="decimal">
      <span class="bounds">${a.argument}: ${boundsText(a)}</span>`;
    box.appendChild(row);
    const field = row.querySelector("#" + id), slider = row.querySelector("input[type=range]");
    field.value = explorer.text[a.argument] ?? a.defaultText;
    slider.value = valueOf(a, field.value) ?? a.default;
    slider.addEventListener("input", () => {
      field.value = a.integer ? String(Math.round(Number(slider.value))) : N.shortest(Number(slider.value));
      changed(a.argument === "volume" ? "readout" : "curves");
    });
    field.addEventListener("input", () => {
      const v = valueOf(a, field.value);
      if (v !== null && Number.isFinite(v)) slider.value = v;
      changed(a.argument === "volume" ? "readout" : "curves");
    });
  }
}

function buildCurveControls() {
  const vary = $("vary"), fit = $("fit-argument");
  vary.innerHTML = `<option value="">nothing (one curve)</option>`;
  fit.innerHTML = "";
  for (const a of explorer.plugin.arguments) {
    if (a.argument === "volume") continue;
    vary.insertAdjacentHTML("beforeend", `<option value="${a.argument}">${a.alias}</option>`);
    if (["delayParameter", "baseTime", "periodLength", "integerValue"].includes(a.argument))
      fit.insertAdjacentHTML("beforeend", `<option value="${a.argument}">${a.alias}</option>`);
  }
  $("fit").disabled = fit.options.length === 0;
}

// ---- Curves ---------------------------------------------------------------------------------

// The volumes of `vdfhost sweep --volume FROM:TO --points N`: FROM + i * STEP, the last TO.
function makeGrid(from, to, points) {
  const values = new Float64Array(points);
  const step = points > 1 ? (to - from) / (points - 1) : 0;
  for (let i = 0; i < points; ++i) values[i] = from + i * step;
  if (points > 1) values[points - 1] = to;
  const fits = (v) => Math.abs(v) === 0 || (Math.abs(v) < 1e16 && Math.abs(v) >= 1e-6);
  return { values, step, fixed: fits(from) && fits(to) && (step === 0 || fits(step)) };
}

function readRange() {
  const from = N.parseDouble($("from").value), to = N.parseDouble($("to").value);
  const points = N.parseDouble($("points").value);
  const okFrom = mark($("from"), from !== null && Number.isFinite(from), "a finite number");
  const okTo = mark($("to"), to !== null && Number.isFinite(to) && (from === null || to > from), "a number above FROM");
  const okPoints = mark($("points"), Number.isInteger(points) && points >= 2 && points <= 100000, "a whole number from 2 to 100000");
  return okFrom && okTo && okPoints ? { from, to, points } : null;
}

// The curves the controls ask for: one per value of the varied argument, labelled by it.
// The impedance axis's title: its unit in brackets, none for a plug-in whose result has no unit.
function impedanceLabel(unit) { return unit ? `impedance [${unit}]` : "impedance"; }

function requestedCurves(inputs) {
  const vary = $("vary").value;
  if (!vary) return [{ label: explorer.plugin.title, inputs }];
  const a = argumentFact(vary);
  const wanted = [];
  let ok = true;
  for (const t of $("values").value.split(",").map((s) => s.trim()).filter((s) => s)) {
    const v = valueOf(a, t);
    if (v === null) { ok = false; continue; }
    wanted.push({ label: `${a.alias} ${a.integer ? v : N.shortest(v)}`, inputs: { ...inputs, [vary]: v } });
  }
  mark($("values"), ok && wanted.length > 0 && wanted.length <= 8, "up to eight values, separated by commas");
  return ok && wanted.length > 0 && wanted.length <= 8 ? wanted : null;
}

function computeCurves(wanted, grid) {
  const readsBase = reads("baseTime"), calc = calcOf();
  return wanted.map((s) => {
    const args = calcArguments(s.inputs), n = grid.values.length, base = s.inputs.baseTime;
    const results = new Float64Array(n), statuses = new Array(n);
    for (let i = 0; i < n; ++i) {
      args[VOLUME_POSITION] = grid.values[i];
      results[i] = call19(calc, args);
      statuses[i] = statusOf(results[i], readsBase, base);
    }
    return { label: s.label, inputs: s.inputs, results, statuses };
  });
}

const drawable = (status) => status === "ok" || status === "below_base_time";

function chartData(log) {
  const data = [Array.from(explorer.grid.values)];
  for (const c of explorer.curves)
    data.push(Array.from(c.results, (r, i) => (drawable(c.statuses[i]) && (!log || r > 0) ? r : null)));
  return data;
}

// ---- Chart ----------------------------------------------------------------------------------

// Index ranges of a curve where it is not drawn: out of range, NaN, infinite.
function stretches(curve) {
  const out = [];
  let start = -1;
  curve.statuses.forEach((s, i) => {
    const bad = !drawable(s);
    if (bad && start < 0) start = i;
    if (!bad && start >= 0) { out.push([start, i - 1]); start = -1; }
  });
  if (start >= 0) out.push([start, curve.statuses.length - 1]);
  return out;
}

function volumeSwitchPoints() {
  const points = [];
  explorer.curves.forEach((c, k) => {
    for (const s of explorer.plugin.switchPoints) {
      if (s.argument !== "volume") continue;
      const [lo, hi] = s.integerValue;
      if (reads("integerValue") && (c.inputs.integerValue < lo || c.inputs.integerValue > hi)) continue;
      points.push({ volume: s.value, what: s.what, curve: k });
    }
  });
  return points;
}

function drawMarks(u) {
  const ctx = u.ctx, { top, height } = u.bbox;
  ctx.save();
  explorer.curves.forEach((c, k) => {
    ctx.fillStyle = COLOURS[k % COLOURS.length] + "22";
    for (const [a, b] of stretches(c)) {
      const x0 = u.valToPos(explorer.grid.values[a], "x", true), x1 = u.valToPos(explorer.grid.values[b], "x", true);
      ctx.fillRect(Math.min(x0, x1), top, Math.max(Math.abs(x1 - x0), 2), height);
    }
  });
  ctx.setLineDash([6, 4]);
  ctx.lineWidth = 1.5;
  for (const p of volumeSwitchPoints()) {
    const x = u.valToPos(p.volume, "x", true);
    if (x < u.bbox.left || x > u.bbox.left + u.bbox.width) continue;
    ctx.strokeStyle = "#555";
    ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + height); ctx.stroke();
  }
  ctx.restore();
  if (explorer.redrawStart) {
    explorer.lastRedrawMs = performance.now() - explorer.redrawStart;
    explorer.redrawStart = 0;
    explorer.redraws += 1;
  }
}

function observedSeries() {
  return { label: "observed", stroke: "#111", width: 0, points: { show: true, size: 7, fill: "#111" } };
}

function makeChart() {
  const box = $("chart");
  if (explorer.chart) explorer.chart.destroy();
  const log = $("log").checked;
  const unit = explorer.plugin.unit;
  const series = [{ label: "volume [veh/h]" }].concat(explorer.curves.map((c, k) => ({
    label: c.label, stroke: COLOURS[k % COLOURS.length], width: 2, spanGaps: false,
    points: { show: false }, value: (u, v) => (v === null ? "—" : N.shortest(v)) })));
  const data = chartData(log);
  if (explorer.observed.length) {
    // Observed points on their own x values: uPlot joins them by volume in one table.
    series.push(observedSeries());
    const joined = joinObserved(data);
    data.splice(0, data.length, ...joined);
  }
  explorer.chart = new uPlot({
    width: Math.max(480, box.clientWidth || 800), height: 420,
    series, legend: { show: true },
    scales: { x: { time: false }, y: { distr: log ? 3 : 1, log: 10, range: yRange } },
    axes: [{ label: "volume [veh/h]", stroke: "#111" }, { label: impedanceLabel(unit), stroke: "#111", size: 70 }],
    cursor: { drag: { x: true, y: false, setScale: true } },
    hooks: { draw: [drawMarks], setCursor: [showCursor] },
  }, data, box);
  explorer.chart.over.addEventListener("click", pinCursor);
}

// The impedance axis: up to the field's value when it holds one, else fitted to the curves.
function yRange(u, min, max) {
  const top = N.parseDouble($("ymax").value);
  const log = $("log").checked;
  if (top !== null && Number.isFinite(top) && top > 0) return [log ? Math.max(min, top * 1e-6) : Math.min(0, min), top];
  if (log) return uPlot.rangeLog(min, max, 10, true);
  return uPlot.rangeNum(Math.min(0, min), max, 0.1, true);
}

function joinObserved(data) {
  const xs = data[0], pts = [...explorer.observed].sort((a, b) => a.volume - b.volume);
  const x = [], ys = data.slice(1).map(() => []), obs = [];
  let i = 0, j = 0;
  while (i < xs.length || j < pts.length) {
    if (j >= pts.length || (i < xs.length && xs[i] <= pts[j].volume)) {
      x.push(xs[i]); ys.forEach((y, k) => y.push(data[k + 1][i])); obs.push(null); ++i;
    } else {
      x.push(pts[j].volume); ys.forEach((y) => y.push(null)); obs.push(pts[j].impedance); ++j;
    }
  }
  return [x, ...ys, obs];
}

// ---- Readout --------------------------------------------------------------------------------

// What `vdfhost calc` prints for these inputs, with the result's 64 bits and its status.
function calcText(inputs) {
  const { r, status } = evaluate(inputs);
  const described = FACTS.readInputs.filter((r) => reads(r.name)).map((r) => `${r.name} ${inputText(r, inputs[r.name])}`);
  return `${explorer.plugin.id}: Calc(${described.join(", ")})\n` +
    `result  ${N.shortest(r)}\nhex     ${N.hexFloat(r)}\nbits    ${N.hexBits(r)}\nstatus  ${status}` +
    (r === OUT_OF_RANGE ? "\nOutOfRangeImpedance: the inputs lie outside the function's domain" : "");
}

function showReadout() {
  const inputs = fieldInputs();
  $("readout").textContent = inputs ? calcText(inputs) : "a field does not hold a value: see the marked field";
}

function cursorVolume(u) {
  const idx = u.cursor.idx;
  if (idx === null || idx === undefined) return null;
  return u.data[0][idx];
}

function showCursor(u) {
  const v = cursorVolume(u);
  if (v === null || v === undefined) return;
  $("cursor-readout").textContent = "at the cursor:\n" +
    explorer.curves.map((c) => `${c.label}\n${calcText({ ...c.inputs, volume: v })}`).join("\n\n");
}

function pinCursor() {
  const v = cursorVolume(explorer.chart);
  if (v === null || v === undefined || !reads("volume")) return;
  $("field-volume").value = N.shortest(v);
  $("slider-volume").value = v;
  changed("readout");
}

// ---- Observed points and the fit ------------------------------------------------------------

function rmseOf(inputs) {
  let sum = 0, n = 0;
  for (const p of explorer.observed) {
    const { r, status } = evaluate({ ...inputs, volume: p.volume });
    if (!drawable(status)) continue;
    sum += (r - p.impedance) * (r - p.impedance); ++n;
  }
  return { n, rmse: n ? Math.sqrt(sum / n) : NaN };
}

function showRmse() {
  const body = $("rmse").querySelector("tbody");
  body.innerHTML = "";
  if (!explorer.observed.length) return;
  for (const c of explorer.curves) {
    const { n, rmse } = rmseOf(c.inputs);
    body.insertAdjacentHTML("beforeend", `<tr><td>${c.label}</td><td>${n} of ${explorer.observed.length}</td><td>${n ? N.shortest(rmse) + " " + explorer.plugin.unit : "—"}</td></tr>`);
  }
}

function loadObserved() {
  try {
    const { points } = N.parseObserved($("observed").value);
    explorer.observed = points;
    $("observed-status").textContent = `${points.length} points`;
    $("observed-status").className = "";
  } catch (e) {
    explorer.observed = [];
    $("observed-status").textContent = e.message;
    $("observed-status").className = "error";
  }
  changed("curves");
}

// A plain one-dimensional search for the value of `name` with the least RMSE against the observed
// points, the other inputs as in the fields: every whole value of an integer's bounds; for a
// double, a scan of 400 values from LOW to HIGH and a golden-section search around the best.
function fit(name, low, high) {
  const a = argumentFact(name), base = fieldInputs();
  const cost = (v) => { const { n, rmse } = rmseOf({ ...base, [name]: v }); return n ? rmse : Infinity; };
  let best = low, bestCost = Infinity;
  if (a.integer) {
    for (let v = Math.max(low, a.min); v <= Math.min(high, a.max); ++v) {
      const c = cost(v);
      if (c < bestCost) { best = v; bestCost = c; }
    }
    return { value: best, rmse: bestCost };
  }
  const steps = 400, width = (high - low) / steps;
  for (let k = 0; k <= steps; ++k) {
    const v = low + k * width, c = cost(v);
    if (c < bestCost) { best = v; bestCost = c; }
  }
  let lo = Math.max(low, best - width), hi = Math.min(high, best + width);
  const g = (Math.sqrt(5) - 1) / 2;
  let x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), c1 = cost(x1), c2 = cost(x2);
  for (let k = 0; k < 200 && hi - lo > 0; ++k) {
    if (c1 <= c2) { hi = x2; x2 = x1; c2 = c1; x1 = hi - g * (hi - lo); c1 = cost(x1); }
    else { lo = x1; x1 = x2; c1 = c2; x2 = lo + g * (hi - lo); c2 = cost(x2); }
  }
  const v = c1 <= c2 ? x1 : x2, c = Math.min(c1, c2);
  return c <= bestCost ? { value: v, rmse: c } : { value: best, rmse: bestCost };
}

function runFit() {
  const name = $("fit-argument").value, a = argumentFact(name);
  const low = valueOf(a, $("fit-low").value), high = valueOf(a, $("fit-high").value);
  const ok = mark($("fit-low"), low !== null && Number.isFinite(low), "a number") &
    mark($("fit-high"), high !== null && Number.isFinite(high) && (low === null || high > low), "a number above FROM");
  if (!ok || !fieldInputs()) return;
  if (!explorer.observed.length) { $("fit-result").textContent = "load observed points first"; return; }
  explorer.fitted = { name, ...fit(name, low, high) };
  $("fit-result").textContent = `best ${a.alias}: ${a.integer ? explorer.fitted.value : N.shortest(explorer.fitted.value)}` +
    `\nRMSE ${N.shortest(explorer.fitted.rmse)} ${explorer.plugin.unit} over ${explorer.observed.length} points`;
  $("fit-apply").disabled = false;
}

function applyFit() {
  const f = explorer.fitted, a = argumentFact(f.name);
  $("field-" + f.name).value = a.integer ? String(f.value) : N.shortest(f.value);
  changed("curves");
}

function fitDefaults() {
  const a = argumentFact($("fit-argument").value);
  if (!a) return;
  $("fit-low").value = a.integer ? String(a.min) : "0";
  $("fit-high").value = a.integer ? String(a.max) : N.shortest(4 * (Math.abs(a.default) || 1));
}

// ---- Export ---------------------------------------------------------------------------------

// The read inputs in the order vdfhost shows and stores them, volume first: sweep's columns.
if (FACTS.readInputs[0].name !== "volume") throw new Error("sweep's first column is the volume");
const SWEEP_HEADER = FACTS.readInputs.map((r) => r.name).join(",") + ",result,result_hex,result_bits\n";

// An input as vdfhost writes it: the integer in decimal, a double as its shortest round trip.
function inputText(r, v) { return r.integer ? String(v) : N.shortest(v); }

// The rows `vdfhost sweep` writes for the shown curves.
function csvText() {
  const g = explorer.grid, s = N.shortest;
  let out = SWEEP_HEADER;
  for (const c of explorer.curves) {
    const i = c.inputs;
    const tail = "," + FACTS.readInputs.slice(1).map((r) => inputText(r, i[r.name])).join(",") + ",";
    for (let k = 0; k < g.values.length; ++k) {
      const r = c.results[k];
      out += N.gridText(g.values[k], g.fixed) + tail + `${s(r)},${N.hexFloat(r)},${N.hexBits(r)}\n`;
    }
  }
  return out;
}

// The `vdfhost sweep` command line(s) that write csvText(): one, with --integer listing the
// curves' values when they differ in nothing else; one a curve otherwise, whose outputs after the
// first without their header row make the same table.
function commandText() {
  const p = explorer.plugin, r = readRange(), opts = FACTS.sweepOptions;
  const file = `${p.output}x64.dll`;
  const line = (inputs, integers) => {
    let t = `vdfhost sweep ${file} ${opts.volume} ${N.shortest(r.from)}:${N.shortest(r.to)} --points ${r.points}`;
    if (reads("integerValue")) t += ` ${opts.integerValue} ${integers.join(",")}`;
    for (const a of p.arguments)
      if (a.argument !== "volume" && a.argument !== "integerValue") t += ` ${opts[a.argument]} ${N.shortest(inputs[a.argument])}`;
    return t;
  };
  const c = explorer.curves;
  if ($("vary").value === "integerValue" || !$("vary").value)
    return line(c[0].inputs, c.map((x) => x.inputs.integerValue));
  return c.map((x) => line(x.inputs, [x.inputs.integerValue])).join("\n");
}

function download(name, type, data) {
  const a = document.createElement("a");
  a.href = typeof data === "string" && data.startsWith("data:") ? data : URL.createObjectURL(new Blob([data], { type }));
  a.download = name;
  document.body.appendChild(a); a.click(); a.remove();
}

// The chart as SVG: each curve a polyline per drawn stretch, in the chart's current window.
function svgText() {
  const u = explorer.chart, W = 900, H = 500, L = 80, R = 20, T = 20, B = 50;
  const xs = u.scales.x, ys = u.scales.y, log = $("log").checked;
  const fy = (v) => (log ? Math.log10(v) : v);
  const px = (v) => L + (v - xs.min) / (xs.max - xs.min) * (W - L - R);
  const py = (v) => H - B - (fy(v) - fy(ys.min)) / (fy(ys.max) - fy(ys.min)) * (H - T - B);
  let body = "";
  explorer.curves.forEach((c, k) => {
    let pts = [];
    const flush = () => { if (pts.length > 1) body += `<polyline fill="none" stroke="${COLOURS[k % COLOURS.length]}" stroke-width="2" points="${pts.join(" ")}"/>\n`; pts = []; };
    c.results.forEach((r, i) => {
      const v = explorer.grid.values[i];
      if (!drawable(c.statuses[i]) || (log && r <= 0) || v < xs.min || v > xs.max) { flush(); return; }
      pts.push(`${px(v).toFixed(2)},${Math.min(Math.max(py(r), T), H - B).toFixed(2)}`);
    });
    flush();
    body += `<text x="${L + 10}" y="${T + 18 * (k + 1)}" fill="${COLOURS[k % COLOURS.length]}">${c.label}</text>\n`;
  });
  const axis = `<rect x="${L}" y="${T}" width="${W - L - R}" height="${H - T - B}" fill="none" stroke="#111"/>
<text x="${L}" y="${H - B + 18}">${N.shortest(xs.min)}</text><text x="${W - R}" y="${H - B + 18}" text-anchor="end">${N.shortest(xs.max)}</text>
<text x="${W / 2}" y="${H - 10}" text-anchor="middle">volume [veh/h]</text>
<text x="${L - 6}" y="${H - B}" text-anchor="end">${N.shortest(ys.min)}</text><text x="${L - 6}" y="${T + 12}" text-anchor="end">${N.shortest(ys.max)}</text>
<text x="16" y="${H / 2}" transform="rotate(-90 16 ${H / 2})" text-anchor="middle">${impedanceLabel(explorer.plugin.unit)}${log ? " (log)" : ""}</text>`;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" font-family="sans-serif" font-size="13">\n<rect width="100%" height="100%" fill="#fff"/>\n${axis}\n${body}</svg>\n`;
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
  for (const a of explorer.plugin.arguments) s.set(a.argument, $("field-" + a.argument).value);
  for (const id of ["vary", "values", "from", "to", "points", "ymax"]) s.set(id, $(id).value);
  if ($("log").checked) s.set("log", "1");
  history.replaceState(null, "", "#" + s.toString());
}

function readState() {
  const s = new URLSearchParams(location.hash.slice(1));
  const p = FACTS.plugins.find((x) => x.project === s.get("plugin")) || FACTS.plugins[0];
  return { plugin: p, s };
}

// ---- Updates --------------------------------------------------------------------------------

let pending = null;
// "curves": recompute and redraw; "readout": the field readout only.
function changed(what) {
  if (what === "readout") { showReadout(); saveState(); return; }
  explorer.redrawStart = performance.now();
  update();
}

function update() {
  const inputs = fieldInputs(), range = readRange();
  showReadout();
  if (!inputs || !range) return;
  const wanted = requestedCurves(inputs);
  if (!wanted) return;
  explorer.grid = makeGrid(range.from, range.to, range.points);
  explorer.curves = computeCurves(wanted, explorer.grid);
  const sameShape = explorer.chart && explorer.chart.series.length === wanted.length + 1 + (explorer.observed.length ? 1 : 0) &&
    explorer.chartLog === $("log").checked && !explorer.observed.length && explorer.chartPlugin === explorer.plugin.project;
  if (sameShape) {
    explorer.chart.setData(chartData($("log").checked));
  } else {
    makeChart();
  }
  explorer.chartLog = $("log").checked;
  explorer.chartPlugin = explorer.plugin.project;
  explorer.chart.series.forEach((s, k) => { if (k > 0 && k <= explorer.curves.length) s.label = explorer.curves[k - 1].label; });
  document.querySelectorAll(".u-legend .u-series th .u-label").forEach((e, k) => {
    if (k > 0 && k <= explorer.curves.length) e.textContent = explorer.curves[k - 1].label;
  });
  showSwitchNotes();
  showRmse();
  $("command").textContent = commandText();
  saveState();
}

function showSwitchNotes() {
  const list = $("switch-notes");
  list.innerHTML = "";
  for (const s of explorer.plugin.switchPoints) {
    if (s.argument === "volume" && reads("integerValue") && !explorer.curves.some((c) => c.inputs.integerValue >= s.integerValue[0] && c.inputs.integerValue <= s.integerValue[1])) continue;
    const a = argumentFact(s.argument);
    const where = s.argument === "volume" ? `volume ${N.shortest(s.value)}` : `${a ? a.alias : s.argument} ${s.value}`;
    const li = document.createElement("li");
    li.textContent = `${where}: ${s.what}`;
    list.appendChild(li);
  }
}

function choosePlugin(p, s) {
  explorer.plugin = p;
  explorer.text = {};
  explorer.fitted = null;
  $("fit-apply").disabled = true;
  $("fit-result").textContent = "";
  for (const a of p.arguments) if (s && s.has(a.argument)) explorer.text[a.argument] = s.get(a.argument);
  $("plugin").value = p.project;
  $("domain").textContent = `${p.description}; result in ${p.unit}; domain: ${p.domain}.`;
  buildArguments();
  buildCurveControls();
  const integers = (p.picture && p.picture.integerValues) || [];
  $("vary").value = s && s.has("vary") ? s.get("vary") : (integers.length && reads("integerValue") ? "integerValue" : "");
  $("values").value = s && s.has("values") ? s.get("values") : integers.join(",");
  $("from").value = s && s.has("from") ? s.get("from") : N.shortest(p.volumeRange[0]);
  $("to").value = s && s.has("to") ? s.get("to") : N.shortest(p.volumeRange[1]);
  $("points").value = s && s.has("points") ? s.get("points") : "2000";
  $("log").checked = s ? s.get("log") === "1" : !!(p.picture && p.picture.log);
  $("ymax").value = s && s.has("ymax") ? s.get("ymax") : (p.picture && p.picture.yMax) || "";
  fitDefaults();
  if (explorer.chart) { explorer.chart.destroy(); explorer.chart = null; }
  changed("curves");
}

// ---- Keyboard -------------------------------------------------------------------------------

function chartKeys(e) {
  const u = explorer.chart;
  if (!u) return;
  const { min, max } = u.scales.x, w = max - min;
  const set = (a, b) => u.setScale("x", { min: a, max: b });
  if (e.key === "ArrowLeft") set(min - w / 10, max - w / 10);
  else if (e.key === "ArrowRight") set(min + w / 10, max + w / 10);
  else if (e.key === "+" || e.key === "=") set(min + w / 4, max - w / 4);
  else if (e.key === "-") set(min - w / 2, max + w / 2);
  else if (e.key === "0" || e.key === "Home") set(explorer.grid.values[0], explorer.grid.values[explorer.grid.values.length - 1]);
  else if (e.key === "Enter") { pinCursor(); }
  else return;
  e.preventDefault();
}

// ---- Start ----------------------------------------------------------------------------------

function decode(base64) {
  const s = atob(base64), bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

async function start() {
  for (const p of FACTS.plugins) {
    const { instance } = await WebAssembly.instantiate(decode(TALVO_CALC_MODULES[p.project]), {});
    const e = instance.exports;
    const id = new TextDecoder().decode(new Uint8Array(e.memory.buffer, e.GetID(), p.id.length + 1));
    if (id !== p.id + "\0") throw new Error(`the module of ${p.project} is not ${p.id}`);
    explorer.calcs[p.project] = e.Calc;
  }
  const select = $("plugin");
  for (const p of FACTS.plugins) select.insertAdjacentHTML("beforeend", `<option value="${p.project}">${p.title} (${p.id})</option>`);
  select.addEventListener("change", () => choosePlugin(FACTS.plugins.find((p) => p.project === select.value), null));
  for (const id of ["vary", "values", "from", "to", "points", "log"]) $(id).addEventListener("input", () => changed("curves"));
  $("ymax").addEventListener("input", () => changed("curves"));
  $("add-curve").addEventListener("click", () => {
    const a = argumentFact($("vary").value);
    if (!a) return;
    const current = $("values").value.split(",").map((x) => x.trim()).filter((x) => x);
    const taken = new Set(current.map((x) => valueOf(a, x)));
    const last = (current.length ? valueOf(a, current[current.length - 1]) : null) ?? a.default;
    // The next whole value not shown yet (from the lowest once past the highest); a double 1.5 times the last.
    let next = a.integer ? last + 1 : last * 1.5 || 1;
    if (a.integer) {
      if (next > a.max) next = a.min;
      while (taken.has(next) && next < a.max) ++next;
      if (taken.has(next)) return;
    }
    current.push(a.integer ? String(next) : N.shortest(next));
    $("values").value = current.join(",");
    changed("curves");
  });
  $("load-observed").addEventListener("click", loadObserved);
  $("observed-file").addEventListener("change", async (e) => {
    const f = e.target.files[0];
    if (f) { $("observed").value = await f.text(); loadObserved(); }
  });
  $("fit-argument").addEventListener("change", fitDefaults);
  $("fit").addEventListener("click", runFit);
  $("fit-apply").addEventListener("click", applyFit);
  $("export-csv").addEventListener("click", () => download(`${explorer.plugin.project}.csv`, "text/csv", csvText()));
  $("export-svg").addEventListener("click", () => download(`${explorer.plugin.project}.svg`, "image/svg+xml", svgText()));
  $("export-png").addEventListener("click", () => download(`${explorer.plugin.project}.png`, "image/png", explorer.chart.ctx.canvas.toDataURL("image/png")));
  $("copy-link").addEventListener("click", () => { saveStateNow(); navigator.clipboard && navigator.clipboard.writeText(location.href).catch(() => {}); });
  $("chart").addEventListener("keydown", chartKeys);
  const { plugin, s } = readState();
  choosePlugin(plugin, location.hash.length > 1 ? s : null);
  explorer.ready = true;
}

Object.assign(explorer, { csvText, svgText, commandText, calcText });
start().catch((e) => { explorer.errors.push(String(e)); console.error(e); $("readout").textContent = "the page could not start: " + e; });
