#!/usr/bin/env node
// The explorer page's fit panel (explorer/fit_panel.js) in Debian's chromium, headless, driven by
// puppeteer-core, opened from file:// as a modeller opens dist/explorer/index.html:
//
//   node tests/explorer/fit_panel_test.js --page DIR --native BUILD --log DIR
//
// BUILD is the Linux x86-64 build: its `vdfhost fit --json` on the same table gives the expected
// bits and its messages the expected refusals. Writes a screenshot of the panel (fit-panel.png)
// and the fit's time (fit-panel-benchmark.md, a figure, not a limit) to DIR. Ends with
// "explorer-fit: N passed, N failed".
"use strict";

// vdfhost's message as the page words the same refusal: each field by its own name, where vdfhost
// names its option ("--thousands" is the page's "thousands").
const pageWords = (vdfhostMessage) => vdfhostMessage.replace(/--([a-z][a-z-]*)/g, "$1");

const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync, spawnSync } = require("child_process");

const { ROOT, FACTS, options: harnessOptions, launch, bitsOf, check, expect, failedCount, closingLine,
  openPage, choose } = require("./page_harness.js");

const options = () => harnessOptions("fit_panel_test");
const soOf = (o, project) => path.join(o.native, FACTS.plugins.find((p) => p.project === project).output + "x64.so");

// `vdfhost fit PLUGIN table ARGS --json` on `text`, written to a file named 'table' as the page
// names it: {json} or {error: its message}, exit 2.
function vdfhostFit(o, project, text, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fit-panel-"));
  fs.writeFileSync(path.join(dir, "table"), text);
  const r = spawnSync(path.join(o.native, "vdfhost", "vdfhost"), ["fit", soOf(o, project), "table", ...args, "--json"],
    { cwd: dir, encoding: "utf8" });
  fs.rmSync(dir, { recursive: true });
  if (r.status === 0) return { json: JSON.parse(r.stdout) };
  expect(r.status === 2, `vdfhost fit exited ${r.status}: ${r.stderr}`);
  return { error: r.stderr.trim().split("\n").pop().replace(/^vdfhost: /, "") };
}

// The panel set as a modeller sets it: the table pasted, the ticked arguments, their bounds and
// values for every row (a map of argument to [from, to, value]), the cluster column, bootstrap
// resamples and seed.
async function setPanel(page, table, fit, fields = {}, sampling = ["", "", ""]) {
  await page.$eval("#observed", (e, t) => { e.value = t; }, table);
  for (const [id, v] of [["fit-cluster", sampling[0]], ["fit-bootstrap", sampling[1]], ["fit-seed", sampling[2]]])
    await page.$eval(`#${id}`, (e, t) => { e.value = t; }, v);
  const junction = Object.keys(fields).concat(fit).some((n) => FACTS.plugins.some((p) =>
    p.arguments.some((a) => a.argument === n && a.describes === "junction")));
  if (junction !== (await page.$eval("#fit-junction", (e) => e.checked))) await page.click("#fit-junction");
  const offered = await page.$$eval("#fit-parameters input[type=checkbox]", (l) => l.map((e) => [e.id.slice(8), e.checked]));
  for (const [n, on] of offered) if (on !== fit.includes(n)) await page.click(`#fit-use-${n}`);
  for (const [n] of offered) {
    const [lo, hi, set] = fields[n] || ["", "", ""];
    for (const [id, v] of [["lo", lo], ["hi", hi], ["set", set]]) await page.$eval(`#fit-${id}-${n}`, (e, t) => { e.value = t; }, v);
  }
}

// Clicks Fit and waits for its end: the state line says how it ended.
async function fit(page) {
  await page.click("#fit");
  await page.waitForFunction(() => !/^fitting/.test(document.getElementById("fit-state").textContent), { timeout: 60000 });
  return page.evaluate(() => ({ state: document.getElementById("fit-state").textContent, result: window.talvoExplorer.fitResult }));
}

async function drawPoints(page) {
  await page.click("#load-observed");
  await page.waitForFunction(() => !document.getElementById("load-observed").disabled && document.getElementById("fit-state").textContent !== "reading the table");
  return page.evaluate(() => ({ status: document.getElementById("observed-status").textContent,
    invalid: document.getElementById("observed").getAttribute("aria-invalid"), points: window.talvoExplorer.observed }));
}

// vdfhost's finding as the page's module hands it ("{cluster}" for the option) and as the panel
// shows it (its field's label).
const asHanded = (f) => f.replace(/--cluster/g, "{cluster}");
const asShown = (f) => f.replace(/--cluster/g, "cluster by");

// Every number of the page's answer has the bits of vdfhost's.
function sameBits(page, want) {
  const wrong = [];
  const cmp = (what, a, b) => { if ((a === null) !== (b === null) || (a !== null && bitsOf(a) !== bitsOf(b))) wrong.push(`${what}: page ${a}, vdfhost ${b}`); };
  for (const [n, e] of Object.entries(want.parameters)) {
    const g = page.parameters[n];
    if (!g) { wrong.push(`${n} missing`); continue; }
    cmp(`${n} estimate`, g.estimate, e.estimate);
    cmp(`${n} stderr`, g.stderr, e.stderr);
    for (const k of [0, 1]) cmp(`${n} ci95[${k}]`, g.ci95 && g.ci95[k], e.ci95 && e.ci95[k]);
  }
  cmp("rmse", page.rmse, want.rmse);
  cmp("r2", page.r2, want.r2);
  if (page.used !== want.used || page.rows !== want.rows) wrong.push(`rows ${page.used} of ${page.rows}, vdfhost ${want.used} of ${want.rows}`);
  if (JSON.stringify(page.findings) !== JSON.stringify(want.findings.map(asHanded))) wrong.push(`findings ${JSON.stringify(page.findings)}, vdfhost ${JSON.stringify(want.findings)}`);
  expect(wrong.length === 0, wrong.join("; "));
}

// Volume and observed impedance from `vdfhost sweep` of known inputs, as `sep` and `mark` write them.
function sweepTable(o, project, args, sep, mark, extra = "") {
  const rows = execFileSync(path.join(o.native, "vdfhost", "vdfhost"), ["sweep", soOf(o, project), ...args], { encoding: "utf8" })
    .trim().split("\n").slice(1).map((l) => l.split(","));
  return `volume${sep}observed\n` + rows.map((r) => `${r[0].replace(".", mark)}${sep}${r[7].replace(".", mark)}`).join("\n") + "\n" + extra;
}

const measured = {};
const CAPACITY = FACTS.plugins.find((p) => p.project === "Akcelik_ZWert3_UserVDF").arguments.find((a) => a.argument === "capacity").defaultText;

async function fitChecks(browser, o, problems, page) {
  const shipped = fs.readFileSync(path.join(ROOT, "docs", "examples", "observations.csv"), "utf8");

  await check("the shipped observation table: the panel's fit of J and t0 has vdfhost fit --json's bits, its residuals one a row", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await setPanel(page, shipped, ["delayParameter", "baseTime"]);
    const t0 = Date.now(), { state, result } = await fit(page);
    measured.shipped = Date.now() - t0;
    expect(result, `no result: ${state}`);
    sameBits(result, vdfhostFit(o, "Kreisverkehr_4armig", shipped, ["--fit", "J,t0"]).json);
    const rows = shipped.trim().split("\n").length - 1;
    expect(result.residuals.length === rows, `${result.residuals.length} residuals for ${rows} rows`);
    const shown = await page.$$eval("#fit-residuals tbody tr", (l) => l.length);
    const estimates = await page.$$eval("#fit-estimates tbody tr:not(.ci)", (l) => l.map((e) => e.textContent));
    expect(shown === rows && estimates.length === 2 && /^J/.test(estimates[0]), `residual rows ${shown}, estimates ${estimates.join(" | ")}`);
    expect((await page.evaluate(() => window.talvoExplorer.observed.length)) === rows, "the points are not drawn");
  });

  await check("the loss, its scale and profile intervals chosen in the panel: vdfhost fit --loss --f-scale --intervals's bits", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await setPanel(page, shipped, ["delayParameter", "baseTime"]);
    await page.select("#fit-loss", "cauchy");
    await page.$eval("#fit-f-scale", (e) => { e.value = "2,5"; });
    await page.select("#fit-intervals", "profile");
    const { state, result } = await fit(page);
    await page.select("#fit-loss", "linear");
    await page.$eval("#fit-f-scale", (e) => { e.value = "1"; });
    await page.select("#fit-intervals", "wald");
    expect(result, `no result: ${state}`);
    const want = vdfhostFit(o, "Kreisverkehr_4armig", shipped, ["--fit", "J,t0", "--loss", "cauchy", "--f-scale", "2.5", "--intervals", "profile"]).json;
    expect(want.loss === "cauchy" && want.intervals === "profile", `vdfhost answered ${want.loss}, ${want.intervals}`);
    sameBits(result, want);
    const plain = vdfhostFit(o, "Kreisverkehr_4armig", shipped, ["--fit", "J,t0"]).json;
    expect(bitsOf(result.parameters.delayParameter.estimate) !== bitsOf(plain.parameters.delayParameter.estimate), "the loss changed nothing");
  });

  await check("all the model's arguments ticked by default (the plug-in list's describes), junction attributes only when asked", async () => {
    for (const p of FACTS.plugins) {
      await choose(page, p.project);
      const ticked = await page.$$eval("#fit-parameters input[type=checkbox]", (l) => l.map((e) => e.id.slice(8) + (e.checked ? "+" : "-")));
      const want = p.arguments.filter((a) => a.describes === "model").map((a) => a.argument + "+");
      expect(ticked.join() === want.join(), `${p.project}: ${ticked.join()}, wanted ${want.join()}`);
    }
    await page.click("#fit-junction");
    const offered = await page.$$eval("#fit-parameters input[type=checkbox]", (l) => l.map((e) => e.id.slice(8)));
    expect(offered.includes("integerValue") === false && offered.length === 1, `RvL 4-arm offers ${offered.join()}`);
    await page.click("#fit-junction");
  });

  await check("'1.000;12,5' is read as the table reads it: refused with both readings, 1000 where a cell shows the thousands point", async () => {
    await choose(page, "Kreisverkehr_4armig");
    const open = "diameter;volume;observed\n20;1.000;12,5\n20;800;10,1\n20;1.400;15,2\n";
    await setPanel(page, open, ["delayParameter", "baseTime"]);
    const refused = await drawPoints(page);
    const want = vdfhostFit(o, "Kreisverkehr_4armig", open, ["--fit", "J,t0"]).error;
    expect(/reads two ways, 1000 with thousands '.' or 1/.test(want), `vdfhost: ${want}`);
    expect(refused.status === pageWords(want) && refused.invalid === "true" && refused.points.length === 0, `page: ${JSON.stringify(refused)}`);
    const decided = open + "20;1.200,5;13,9\n";
    await setPanel(page, decided, ["delayParameter", "baseTime"]);
    const read = await drawPoints(page);
    expect(JSON.stringify(read.points.map((p) => p.volume)) === "[1000,800,1400,1200.5]" && read.invalid === "false",
      `volumes ${JSON.stringify(read.points)}, ${read.status}`);
    expect(/thousands '\.'/.test(read.status), `status: ${read.status}`);
    const { result } = await fit(page);
    sameBits(result, vdfhostFit(o, "Kreisverkehr_4armig", decided, ["--fit", "J,t0"]).json);
  });

  await check("refusals shown as vdfhost gives them, each field by the page's name: no observed column next to the input, Akcelik's Q without a range beside Fit", async () => {
    await choose(page, "Kreisverkehr_4armig");
    const noObserved = "diameter,volume,delay\n20,100,12.5\n20,200,13\n";
    await setPanel(page, noObserved, ["delayParameter"]);
    const r = await drawPoints(page);
    expect(r.status === pageWords(vdfhostFit(o, "Kreisverkehr_4armig", noObserved, ["--fit", "J"]).error) && /the columns are 'diameter', 'volume', 'delay'/.test(r.status) && !/--/.test(r.status),
      `page: ${r.status}`);
    const { state } = await fit(page);
    expect(/the table is refused/.test(state), `fit state: ${state}`);
    await choose(page, "Akcelik_ZWert3_UserVDF");
    const table = sweepTable(o, "Akcelik_ZWert3_UserVDF", ["--volume", "100:1500:100", "--integer", "700"], ",", ".");
    await setPanel(page, table, ["integerValue"], { capacity: ["", "", CAPACITY] });
    const unbounded = await fit(page);
    expect(unbounded.result === null && unbounded.state === pageWords(vdfhostFit(o, "Akcelik_ZWert3_UserVDF", table, ["--fit", "Q", "--set", `capacity=${CAPACITY}`]).error),
      `state: ${unbounded.state}`);
    await setPanel(page, table, ["integerValue"], { capacity: ["", "", CAPACITY], integerValue: ["600", "800", ""] });
    const t0 = Date.now(), bounded = await fit(page);
    measured.q = Date.now() - t0;
    expect(bounded.result && bounded.result.parameters.integerValue.estimate === 700, `state: ${bounded.state}`);
  });

  await check("a wrong bound is said next to its argument and nothing runs", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await setPanel(page, shipped, ["delayParameter"], { delayParameter: ["0", "abc", ""] });
    await page.click("#fit");
    const said = await page.$eval("#fit-error-delayParameter", (e) => e.textContent);
    expect(/abc/.test(said) && (await page.evaluate(() => window.talvoExplorer.fitResult)) === null, `said: ${said}`);
  });

  await check("observed points (semicolon, decimal comma) made with J 0.8: the fit returns J 0.8, and Use the estimates draws it", async () => {
    await choose(page, "Kreisverkehr_4armig");
    const table = sweepTable(o, "Kreisverkehr_4armig", ["--volume", "200:2400:200", "--integer", "20", "--delay-param", "0.8"], ";", ",");
    await setPanel(page, table, ["delayParameter"], { integerValue: ["", "", "20"] });
    const { state, result } = await fit(page);
    expect(result && Math.abs(result.parameters.delayParameter.estimate - 0.8) <= 1e-9, `fit: ${state} ${JSON.stringify(result && result.parameters)}`);
    await page.click("#fit-apply");
    const field = await page.$eval("#field-delayParameter", (e) => e.value);
    expect(Number(field) === result.parameters.delayParameter.estimate, `J field ${field}`);
    expect(/J/.test(await page.$eval("#chart-inputs", (e) => e.textContent)), "the chart's inputs do not name J");
    await (await page.$("#chart-box")).screenshot({ path: path.join(o.log, "fit-chart.png") });
  });

  await check("Cancel stops a running fit and the page stays responsive", async () => {
    await choose(page, "Akcelik_ZWert3_UserVDF");
    let rows = "junction,capacity,volume,observed\n";
    for (let i = 0; i < 3000; ++i) rows += `A${i % 7},1500,${100 + (i % 1400)},${20 + (i % 17) * 0.5}\n`;
    await setPanel(page, rows, ["integerValue", "delayParameter", "baseTime"], { integerValue: ["1", "1000", ""] });
    await page.click("#fit");
    await new Promise((r) => setTimeout(r, 700));
    expect(/^fitting/.test(await page.$eval("#fit-state", (e) => e.textContent)), "the fit ended before Cancel: make it longer");
    expect(page.workers().length === 1, `${page.workers().length} workers while the fit runs`);
    const t = Date.now();
    await page.evaluate(() => 1);
    const answered = Date.now() - t;
    await page.click("#fit-cancel");
    const after = await page.evaluate(() => [document.getElementById("fit-state").textContent, document.getElementById("fit").disabled, window.talvoExplorer.fitResult]);
    expect(after[0] === "cancelled" && after[1] === false && after[2] === null, `after Cancel: ${JSON.stringify(after)}`);
    for (let k = 0; k < 40 && page.workers().length; ++k) await new Promise((r) => setTimeout(r, 50));
    expect(page.workers().length === 0, "the fit's worker still runs after Cancel");
    await page.focus("#slider-delayParameter");
    const before = await page.$eval("#readout", (e) => e.textContent);
    await page.keyboard.press("ArrowRight");
    expect((await page.$eval("#readout", (e) => e.textContent)) !== before, "the readout did not follow the slider");
    measured.answered = answered;
    await new Promise((r) => setTimeout(r, 300));
    expect((await page.$eval("#fit-state", (e) => e.textContent)) === "cancelled", "a cancelled fit answered after all");
  });

  await check("a screenshot of the panel after a fit with J bounded below its value: the finding says it is at its bound", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await setPanel(page, shipped, ["delayParameter", "baseTime"], { delayParameter: ["0", "0,5", ""] });
    await fit(page);
    await page.$eval("#fit-residuals-details", (e) => { e.open = true; });
    const panel = await page.$("#observed-area");
    await panel.screenshot({ path: path.join(o.log, "fit-panel.png") });
    const findings = await page.$$eval("#fit-findings li", (l) => l.map((e) => e.textContent));
    const want = vdfhostFit(o, "Kreisverkehr_4armig", shipped, ["--fit", "J,t0", "--bounds", "J=0:0.5"]).json.findings;
    expect(want.length > 0 && JSON.stringify(findings) === JSON.stringify(want.map(asShown)), `findings ${JSON.stringify(findings)}, vdfhost ${JSON.stringify(want)}`);
  });

  await check("clustered by junction with 50 bootstrap resamples: vdfhost fit --cluster junction --bootstrap 50 --seed 3's bits, the summary says so", async () => {
    const table = fs.readFileSync(path.join(ROOT, "docs", "examples", "junction-observations.csv"), "utf8");
    await choose(page, "Kreisverkehr_4armig");
    await setPanel(page, table, ["delayParameter", "baseTime"], {}, ["junction", "50", "3"]);
    const { state, result } = await fit(page);
    expect(result, `no result: ${state}`);
    const want = vdfhostFit(o, "Kreisverkehr_4armig", table, ["--fit", "J,t0", "--cluster", "junction", "--bootstrap", "50", "--seed", "3"]).json;
    sameBits(result, want);
    expect(result.clusters === 15 && result.intervals === "bootstrap" && want.clusters === 15, `clusters ${result.clusters}, ${result.intervals}`);
    const summary = await page.$eval("#fit-summary", (e) => e.textContent);
    expect(/percentile intervals of 50 resamples, 15 clusters/.test(summary), `summary: ${summary}`);
    await setPanel(page, table, ["delayParameter", "baseTime"], {}, ["", "x", ""]);
    await page.click("#fit");
    const said = await page.$eval("#fit-sampling-error", (e) => e.textContent);
    expect(/bootstrap: a whole number 0 or more, not x/.test(said), `said: ${said}`);
  });
}

// A page's field set as a modeller leaves it: typed, then left.
async function setField(page, id, text) {
  await page.$eval("#" + id, (e, t) => { e.value = t; e.dispatchEvent(new Event("change")); }, text);
}

// The fit holds the page's own values, the RMSE table scores each curve against the points of its
// own junction, and the points never cut a curve. Each fed the fault it had.
async function pageValueChecks(browser, o, problems, page) {
  const ex = (f, ...a) => page.evaluate(f, ...a);
  await check("the fit holds the page's T 0,5: J 0.8 from points made with T 0.5, vdfhost fit --set T=0.5's bits, and the RMSE table says the fit's RMSE", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await setField(page, "field-periodLength", "0,5");
    const table = sweepTable(o, "Kreisverkehr_4armig", ["--volume", "200:2400:200", "--integer", "20", "--period", "0.5", "--delay-param", "0.8"], ",", ".");
    await setPanel(page, table, ["delayParameter"], { integerValue: ["", "", "20"] });
    const { state, result } = await fit(page);
    expect(result && Math.abs(result.parameters.delayParameter.estimate - 0.8) <= 1e-9, `fit: ${state} ${JSON.stringify(result && result.parameters)}`);
    sameBits(result, vdfhostFit(o, "Kreisverkehr_4armig", table, ["--fit", "J", "--set", "integerValue=20", "--set", "periodLength=0.5"]).json);
    expect(JSON.parse(result.options).set.periodLength === 0.5, `the fit's request:\n${result.options}`);
    await page.click("#fit-apply");
    const cells = await page.$$eval("#rmse tbody tr", (l) => l.map((r) => [...r.cells].map((c) => c.textContent)));
    const d20 = cells.find((c) => c[0] === "4-arm roundabout, diameter 20 m");
    const scored = await ex(() => window.talvoExplorer.scores.find((x) => x.label === "4-arm roundabout, diameter 20 m"));
    expect(d20 && scored && bitsOf(scored.rmse) === bitsOf(result.rmse) && scored.used === result.used && d20[2].endsWith(" s"),
      `RMSE table ${JSON.stringify(cells)}, the fit's ${result.rmse} over ${result.used} rows`);
    await setField(page, "field-periodLength", "0.25");
  });

  await check("the RMSE table scores each curve against the points of its own diameter", async () => {
    await choose(page, "Kreisverkehr_4armig");
    // Points of the page's own curves at D 20 and D 40, made by vdfhost sweep: each scores 0 against its own.
    const rows = (d) => execFileSync(path.join(o.native, "vdfhost", "vdfhost"), ["sweep", soOf(o, "Kreisverkehr_4armig"), "--volume", "100:3700:300", "--integer", String(d)],
      { encoding: "utf8" }).trim().split("\n").slice(1).map((l) => l.split(",")).map((f) => `${d},${f[0]},${f[7]}`);
    const table = "diameter,volume,observed\n" + rows(20).concat(rows(40)).join("\n") + "\n";
    await setPanel(page, table, ["delayParameter"]);
    const read = await drawPoints(page);
    expect(read.points.length === 26, `points: ${read.status}`);
    const cells = await page.$$eval("#rmse tbody tr", (l) => l.map((r) => [...r.cells].map((c) => c.textContent).join(" | ")));
    const want = ["4-arm roundabout, diameter 20 m | 13 of the 13 points with diameter 20 m (of 26) | 0 s",
      "4-arm roundabout, diameter 23 m | no points with diameter 23 m (of 26) | —",
      "4-arm roundabout, diameter 30 m | no points with diameter 30 m (of 26) | —",
      "4-arm roundabout, diameter 40 m | 13 of the 13 points with diameter 40 m (of 26) | 0 s"];
    expect(cells.join("\n") === want.join("\n"), `RMSE table:\n${cells.join("\n")}`);
  });

  await check("the observed points are drawn over the curves and cut none of them", async () => {
    expect((await ex(() => window.talvoExplorer.observed.length)) === 26, "the points of the check before are not there");
    const drawn = await ex(() => {
      const e = window.talvoExplorer, u = e.chart, ok = (s) => s === "ok" || s === "below_base_time";
      const cut = e.curves.map((c, k) => u.data[k + 1].filter((v, i) => v === null && ok(c.statuses[i])).length);
      const { left, top, width, height } = u.bbox, d = u.ctx.getImageData(left, top, width, height).data;
      let dark = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] < 40 && d[i + 1] < 40 && d[i + 2] < 40 && d[i + 3] > 200) ++dark;
      return { volumes: u.data[0].length, grid: e.grid.values.length, series: u.series.length, curves: e.curves.length, cut, dark };
    });
    expect(drawn.volumes === drawn.grid && drawn.series === drawn.curves + 1 && drawn.cut.every((n) => n === 0),
      `chart data: ${drawn.volumes} volumes for a grid of ${drawn.grid}, ${drawn.series} series for ${drawn.curves} curves, drawn results cut: ${drawn.cut}`);
    expect(drawn.dark > 26 * 10, `${drawn.dark} dark pixels for 26 observed points`);
  });
}

async function main() {
  const o = options();
  const browser = await launch("fit_panel_test");
  const problems = [];
  try {
    const page = await openPage(browser, o, problems);
    await fitChecks(browser, o, problems, page);
    await pageValueChecks(browser, o, problems, page);
    await check("no console error, failed or network request", async () => expect(problems.length === 0, problems.join("\n")));
  } finally {
    await browser.close();
  }
  fs.writeFileSync(path.join(o.log, "fit-panel-benchmark.md"), "# The explorer's fit panel: click to result\n\n" +
    `Measured by tests/explorer/fit_panel_test.js in headless chromium, ${os.cpus().length} logical CPUs, load ${os.loadavg()[0].toFixed(1)}:\n\n` +
    `| | figure |\n|---|---|\n| J and t0 of the 4-arm roundabout on docs/examples/observations.csv (120 rows) | ${measured.shipped} ms |\n` +
    `| Akcelik's Q alone over 600 to 800, 15 rows | ${measured.q} ms |\n` +
    `| the page answering a script while a fit runs | ${measured.answered} ms |\n`);
  console.log(closingLine("explorer-fit"));
  process.exit(failedCount() ? 1 : 0);
}

main().catch((e) => { console.error(e); console.log("explorer-fit: 0 passed, 1 failed"); process.exit(1); });
