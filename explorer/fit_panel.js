// The fit panel: the observed points and the fit of the host library, from the plug-in's fit
// module (<output>.fit.wasm, embedded in calc_modules.js as TALVO_FIT_MODULES). The table's text
// goes to the module as it stands: the library's table reader reads it (or refuses it, with its
// message next to the input) and its fit answers, with the same bits as `vdfhost fit --json`.
// Every call runs in a Worker of its own, so the page never waits on it; Cancel terminates it.
// Loaded before explorer.js, whose globals ($, H, explorer, readArgument, fieldInputs, changed, platformFile)
// it uses only when called.
"use strict";

const FitPanel = (() => {
  // The Worker's whole program: one module, one call of its talvo_observations (and, for a fit,
  // talvo_fit), the answers parsed. The module's four WASI imports are never called on a fit.
  // A fit holds the page's values: `holds` [name, value, fitted] becomes the request's set value
  // of a fitted argument (its start) and of one no column of the table feeds, unless the panel
  // gives one of its own.
  const WORKER = `"use strict";
const wasi = { proc_exit: (c) => { throw new Error("exit " + c); }, fd_write: () => 52, fd_seek: () => 52, fd_close: () => 52 };
onmessage = (m) => {
  try {
    const { bytes, table, options, holds, fit } = m.data;
    const e = new WebAssembly.Instance(new WebAssembly.Module(bytes), { wasi_snapshot_preview1: wasi }).exports;
    e._initialize();
    const put = (s) => { const b = new TextEncoder().encode(s + "\\0"), at = e.malloc(b.length); new Uint8Array(e.memory.buffer, at, b.length).set(b); return at; };
    const call = (f, options) => {
      const t = put(table), o = put(options), r = f(t, o), mem = new Uint8Array(e.memory.buffer);
      let end = r;
      while (mem[end]) ++end;
      const text = new TextDecoder().decode(mem.slice(r, end));
      e.free(t); e.free(o);
      return JSON.parse(text);
    };
    const read = call(e.talvo_observations, options);
    if (read.error || !fit) { postMessage({ read }); return; }
    const held = holds.filter(([name, value, fitted]) => fitted || !read.columns.includes(name));
    const request = JSON.parse(options);
    request.set = request.set || {};
    for (const [name, value] of held) if (!(name in request.set)) request.set[name] = value;
    const all = JSON.stringify(request);
    postMessage({ read, fit: call(e.talvo_fit, all), options: all });
  } catch (err) { postMessage({ failed: String(err) }); }
};`;
  let url = null, worker = null, bytes = {};

  function moduleBytes(project) {
    if (!bytes[project]) {
      const s = atob(TALVO_FIT_MODULES[project]), b = new Uint8Array(s.length);
      for (let i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i);
      bytes[project] = b;
    }
    return bytes[project];
  }

  // One call in a fresh Worker; resolves with its answer, or null when cancelled.
  let cancelled = null;
  function ask(table, options, fit, holds = []) {
    cancel();
    url = url || URL.createObjectURL(new Blob([WORKER], { type: "text/javascript" }));
    const w = (worker = new Worker(url));
    return new Promise((resolve) => {
      cancelled = () => resolve(null);
      w.onmessage = (m) => { finish(w); resolve(m.data); };
      w.onerror = (e) => { e.preventDefault(); finish(w); resolve({ failed: e.message || "the fit's worker stopped" }); };
      w.postMessage({ bytes: moduleBytes(explorer.plugin.project), table, options, holds, fit });
    });
  }

  function finish(w) {
    w.terminate();
    if (worker === w) { worker = null; cancelled = null; }
    busy(false);
  }

  function cancel() {
    if (!worker) return false;
    worker.terminate();
    worker = null;
    const c = cancelled;
    cancelled = null;
    busy(false);
    if (c) c();
    return true;
  }

  function busy(on) {
    $("fit-cancel").disabled = !on;
    $("fit").disabled = on;
    $("load-observed").disabled = on;
  }

  // The arguments offered: the model's; with the box ticked, the junction's own too.
  function offered() {
    const junction = $("fit-junction").checked;
    return ["model", "junction"].flatMap((d) => explorer.plugin.arguments.filter((a) =>
      a.argument !== "volume" && a.describes === d && (d === "model" || junction)));
  }

  function row(a) {
    const n = a.argument, unit = a.unit ? ` [${a.unit}]` : "";
    return `<tr><td><input type="checkbox" id="fit-use-${n}" aria-label="fit ${a.alias}"${a.describes === "model" ? " checked" : ""}></td>
      <th scope="row"><label for="fit-use-${n}">${a.alias}${unit}</label></th>
      <td><input id="fit-lo-${n}" type="text" size="7" spellcheck="false" aria-label="${a.alias} from" aria-describedby="fit-error-${n}"></td>
      <td><input id="fit-hi-${n}" type="text" size="7" spellcheck="false" aria-label="${a.alias} to" aria-describedby="fit-error-${n}"></td>
      <td><input id="fit-set-${n}" type="text" size="7" spellcheck="false" aria-label="${a.alias} for every row" aria-describedby="fit-error-${n}"></td></tr>
      <tr><td class="error" colspan="5" id="fit-error-${n}"></td></tr>`;
  }

  function build() {
    $("fit-parameters").querySelector("tbody").innerHTML = offered().map(row).join("");
  }

  // A number of the panel's fields, read as every field is; {value}, {empty} or {error}.
  function field(a, id) {
    const text = $(id).value;
    if (text.trim() === "") return { empty: true };
    return readArgument(a, text);
  }

  // The fit's request from the panel (host_api.h's JSON: names, bounds and values as numbers),
  // or null with the faults said by their fields.
  function options() {
    const fit = [], bounds = {}, fixed = {};
    let ok = true;
    for (const a of offered()) {
      const n = a.argument, lo = field(a, "fit-lo-" + n), hi = field(a, "fit-hi-" + n), set = field(a, "fit-set-" + n);
      const used = $("fit-use-" + n).checked;
      const error = lo.error ? `from: ${lo.error}` : hi.error ? `to: ${hi.error}` : set.error ? `${set.error}` :
        used && lo.empty !== hi.empty ? "give both bounds, or neither for the domain's" : null;
      $("fit-error-" + n).textContent = error || "";
      if (error) { ok = false; continue; }
      if (used) fit.push(n);
      if (used && !lo.empty) bounds[n] = [lo.value, hi.value];
      if (!set.empty) fixed[n] = set.value;
    }
    const scale = H.readNumber($("fit-f-scale").value, false);
    $("fit-f-scale-error").textContent = scale.error ? `scale: ${scale.error}` : "";
    const request = { fit, bounds, set: fixed, loss: $("fit-loss").value, f_scale: scale.value,
                      intervals: $("fit-intervals").value };
    const cluster = $("fit-cluster").value.trim();
    if (cluster) request.cluster = cluster;
    let sampling = "";
    for (const [id, name] of [["fit-bootstrap", "bootstrap"], ["fit-seed", "seed"]]) {
      const text = $(id).value.trim();
      if (text === "") continue;
      if (!/^[0-9]{1,15}$/.test(text)) sampling = `${name}: a whole number 0 or more, not ${text}`;
      else request[name] = Number(text);
    }
    $("fit-sampling-error").textContent = sampling;
    if (!ok || scale.error || sampling) return null;
    return JSON.stringify(request);
  }

  // The page's own values the fit holds: [name, value, fitted] of every argument but the volume
  // and the varied one whose panel row gives no value of its own; null while a field is refused.
  function holds() {
    const inputs = fieldInputs(), fitted = (n) => !!$("fit-use-" + n) && $("fit-use-" + n).checked;
    if (!inputs) return null;
    return explorer.plugin.arguments.filter((a) => a.argument !== "volume" && a.argument !== $("vary").value &&
      !($("fit-set-" + a.argument) && $("fit-set-" + a.argument).value.trim() !== ""))
      .map((a) => [a.argument, inputs[a.argument], fitted(a.argument)]);
  }

  function say(id, text, error) {
    $(id).textContent = text;
    $(id).className = error ? "error" : "";
  }

  // The table's points as the library reads them, drawn; a refusal next to the input.
  function showRead(read) {
    const bad = !!read.error;
    $("observed").setAttribute("aria-invalid", bad ? "true" : "false");
    explorer.observed = bad ? [] : read.points.filter((p) => p[1] !== null && p[2] !== null)
      .map((p) => ({ volume: p[1], impedance: p[2], attributes: p[3] }));
    explorer.observedFor = explorer.plugin;
    say("observed-status", bad ? read.error : `${read.points.length} points; ${read.notes[0].replace(/^'table' /, "the table ")}`, bad);
    changed("curves");
    return !bad;
  }

  async function load() {
    const o = options();
    if (o === null) { say("fit-state", "a field of the fit is refused: see the marked field", true); return; }
    say("fit-state", "reading the table", false);
    busy(true);
    const answer = await ask($("observed").value, o, false);
    if (answer === null) return;
    if (answer.failed) { say("fit-state", answer.failed, true); return; }
    say("fit-state", "", false);
    showRead(answer.read);
  }

  async function run() {
    const o = options();
    if (o === null) { say("fit-state", "a field of the fit is refused: see the marked field", true); return; }
    if (JSON.parse(o).fit.length === 0) { say("fit-state", "tick at least one argument to fit", true); return; }
    const held = holds();
    if (held === null) { say("fit-state", "a field of the page is refused: see the marked field", true); return; }
    clear();
    say("fit-state", "fitting (Cancel stops it)", false);
    busy(true);
    const started = performance.now(), answer = await ask($("observed").value, o, true, held);
    if (answer === null) return;
    if (answer.failed) { say("fit-state", answer.failed, true); return; }
    if (!showRead(answer.read)) { say("fit-state", "the table is refused: see above", true); return; }
    if (answer.fit.error) { say("fit-state", answer.fit.error, true); return; }
    explorer.fitResult = { ...answer.fit, points: answer.read.points, options: answer.options };
    say("fit-state", `fitted in ${Math.round(performance.now() - started)} ms`, false);
    showResult(explorer.fitResult);
  }

  const num = (v) => (v === null ? "—" : H.format(v));

  function showResult(r) {
    const unit = explorer.plugin.unit ? " " + explorer.plugin.unit : "";
    // Each parameter's 95% interval on a row of its own: three numbers of 17 digits fit the column.
    let html = `<div class="fit-wide"><table id="fit-estimates"><caption>Estimates</caption><thead><tr><th scope="col">parameter</th>` +
      `<th scope="col">estimate</th><th scope="col">std. error</th></tr></thead><tbody>`;
    for (const [name, e] of Object.entries(r.parameters)) {
      const a = explorer.plugin.arguments.find((x) => x.argument === name);
      html += `<tr><th scope="row" rowspan="2">${a.alias}</th><td>${num(e.estimate)}</td><td>${num(e.stderr)}</td></tr>` +
        `<tr class="ci"><td colspan="2">95% interval ${e.ci95 ? `${num(e.ci95[0])} to ${num(e.ci95[1])}` : "—"}</td></tr>`;
    }
    const intervals = (r.intervals === "bootstrap" ? `percentile intervals of ${r.resamples} resamples` :
      r.intervals === "profile" ? "profile intervals" : "Wald intervals") +
      (r.clusters === null ? "" : `, ${r.clusters} clusters`);
    html += `</tbody></table></div><p id="fit-summary">RMSE ${num(r.rmse)}${unit}, R² ${num(r.r2)}, ${r.used} of ${r.rows} rows used; ${intervals}</p>`;
    // A finding names the cluster field as "{cluster}": here, the panel's own label.
    html += `<ul id="fit-findings">${r.findings.map((f) => `<li>${escape(f.replace(/\{cluster\}/g, "cluster by"))}</li>`).join("")}</ul>`;
    html += `<details id="fit-residuals-details"><summary>Residuals per point (observed − fitted)</summary><div class="fit-wide"><table id="fit-residuals"><thead><tr>` +
      `<th scope="col">line</th><th scope="col">volume</th><th scope="col">observed</th><th scope="col">residual</th></tr></thead><tbody>` +
      r.points.map((p, i) => `<tr><td>${p[0]}</td><td>${num(p[1])}</td><td>${num(p[2])}</td><td>${r.residuals[i] === null ? "left out" : num(r.residuals[i])}</td></tr>`).join("") +
      `</tbody></table></div></details>`;
    $("fit-result").innerHTML = html;
    $("fit-apply").disabled = false;
  }

  const escape = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;");

  // The estimates into their fields: the chart then draws the fitted curve over the points.
  function apply() {
    const r = explorer.fitResult;
    if (!r) return;
    for (const [name, e] of Object.entries(r.parameters)) {
      const f = $("field-" + name);
      if (!f || e.estimate === null) continue;
      f.value = H.format(e.estimate);
      $("slider-" + name).value = e.estimate;
    }
    changed("curves");
  }

  function clear() {
    explorer.fitResult = null;
    $("fit-result").innerHTML = "";
    $("fit-apply").disabled = true;
  }

  // A new plug-in: its own arguments, no result, no call running.
  function choose() {
    cancel();
    clear();
    say("fit-state", "", false);
    build();
  }

  function listen() {
    $("load-observed").addEventListener("click", load);
    $("observed-file").addEventListener("change", async (e) => {
      const f = e.target.files[0];
      if (f) { $("observed").value = await f.text(); load(); }
    });
    $("fit").addEventListener("click", run);
    $("fit-cancel").addEventListener("click", () => { if (cancel()) say("fit-state", "cancelled", false); });
    $("fit-apply").addEventListener("click", apply);
    $("fit-junction").addEventListener("change", build);
  }

  return { choose, listen, cancel };
})();
