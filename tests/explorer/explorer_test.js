#!/usr/bin/env node
// The explorer page in Debian's chromium, headless, driven by puppeteer-core, opened from
// file:// as a modeller opens dist/explorer/index.html (with --expect-drift, a page whose 4-arm
// roundabout's exponential is one ulp up on every argument: its CSV must be refused):
//
//   node tests/explorer/explorer_test.js --page DIR --native BUILD --log DIR [--bench FILE] [--picture FILE.png]
//   node tests/explorer/explorer_test.js --page DIR --native BUILD --log DIR --expect-drift
//
// BUILD is the Linux x86-64 build: its vdfhost and plug-ins give the expected CSV (the fit panel
// has a test of its own, fit_panel_test.js). The expected readouts come from the conformance
// tables (tests/conformance/data/exact.txt). Ends with "explorer: N passed, N failed" (or
// "explorer-drift: ...").
"use strict";

const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");

const { ROOT, FACTS, options: harnessOptions, launch, bitsOf, check, expect, failedCount, closingLine,
  openPage, choose } = require("./page_harness.js");

const options = () => harnessOptions("explorer_test", ["bench", "picture"], { "expect-drift": "expectDrift" });

// ---- Independent expectations -----------------------------------------------------------------

function fromHex(text) {
  const m = /^(-?)0x([01])(?:\.([0-9a-f]+))?p([+-]\d+)$/.exec(text);
  const frac = m[3] || "";
  const v = Number(BigInt("0x" + m[2] + frac)) * Math.pow(2, Number(m[4]) - 4 * frac.length);
  return m[1] ? -v : v;
}

// For each plug-in the first documented case (cases.txt's rows in exact.txt) with an ordinary
// result and inputs the page's fields take.
function knownInputs() {
  const columns = ["capacity", "baseTime", "volume", "integerValue", "periodLength", "delayParameter", "volumeDivisor"];
  const rows = fs.readFileSync(path.join(ROOT, "tests", "conformance", "data", "exact.txt"), "utf8")
    .split("\n").filter((l) => /# cases\.txt:/.test(l));
  const cases = {};
  for (const row of rows) {
    const f = row.split("#")[0].trim().split(/\s+/);
    const p = FACTS.plugins.find((x) => x.project === f[0]);
    if (!p || cases[p.project]) continue;
    const inputs = {};
    columns.forEach((c, k) => { inputs[c] = c === "integerValue" ? Number(f[k + 1]) : fromHex(f[k + 1]); });
    const expected = fromHex(f[8]);
    const integer = p.arguments.find((a) => a.argument === "integerValue");
    if (integer && (inputs.integerValue < integer.min || inputs.integerValue > integer.max)) continue;
    if (!(expected > 0 && expected < FACTS.outOfRangeImpedance) || inputs.volume <= 0) continue;
    cases[p.project] = { inputs, hex: f[8], bits: bitsOf(expected), decimal: String(expected) };
  }
  return cases;
}

// ---- The runner -------------------------------------------------------------------------------

// Types `text` into a field as a modeller does: select what it holds, type over it, press Enter.
async function typeInto(page, selector, text, enter = true) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press("End");
  await page.keyboard.down("Shift"); await page.keyboard.press("Home"); await page.keyboard.up("Shift");
  await page.keyboard.type(text);
  if (enter) await page.keyboard.press("Enter");
}

const readout = (page) => page.$eval("#readout", (e) => e.textContent);
const line = (text, key) => ((text.match(new RegExp(`^${key} +(\\S+)$`, "m")) || [])[1]);

async function setInputs(page, project, inputs) {
  const p = FACTS.plugins.find((x) => x.project === project);
  await page.select("#vary", "");
  for (const a of p.arguments) await typeInto(page, `#field-${a.argument}`, String(inputs[a.argument]));
}

function vdfhost(o, args) {
  return execFileSync(path.join(o.native, "vdfhost", "vdfhost"), args, { encoding: "utf8", maxBuffer: 1 << 28 });
}
const soOf = (o, project) => path.join(o.native, FACTS.plugins.find((p) => p.project === project).output + "x64.so");

// The page's command line(s), run with the Linux build: the CSV they print (later headers dropped).
function sweepOf(o, project, commands) {
  return commands.trim().split("\n").map((c, k) => {
    const args = c.trim().split(/ +/);
    expect(args[0] === "vdfhost" && args[1] === "sweep", `not a sweep command: ${c}`);
    args[2] = soOf(o, project);
    const out = vdfhost(o, args.slice(1));
    return k === 0 ? out : out.slice(out.indexOf("\n") + 1);
  }).join("");
}

async function downloaded(page, o, button, name) {
  const target = path.join(o.log, name);
  fs.rmSync(target, { force: true });
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: o.log });
  await page.click(button);
  for (let k = 0; k < 100 && !fs.existsSync(target); ++k) await new Promise((r) => setTimeout(r, 100));
  expect(fs.existsSync(target), `no ${name} was downloaded`);
  await new Promise((r) => setTimeout(r, 200));
  return fs.readFileSync(target);
}

// A PNG decoded by the browser's own decoder, asked one thing: with `at` [x, y], that pixel's
// RGBA; with `colour` an RGB, how many pixels lie within 24 of it in each channel.
async function askPng(browser, png, ask) {
  const page = await browser.newPage();
  const answer = await page.evaluate(async (data, ask) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const ctx = c.getContext("2d");
    ctx.drawImage(img, 0, 0);
    if (ask.at) return Array.from(ctx.getImageData(ask.at[0], ask.at[1], 1, 1).data);
    const rgb = ask.colour, d = ctx.getImageData(0, 0, c.width, c.height).data;
    let count = 0;
    for (let i = 0; i < d.length; i += 4)
      if (Math.abs(d[i] - rgb[0]) < 24 && Math.abs(d[i + 1] - rgb[1]) < 24 && Math.abs(d[i + 2] - rgb[2]) < 24) ++count;
    return count;
  }, png.toString("base64"), ask);
  await page.close();
  return answer;
}

// Pixels of the first curve's colour in a screenshot.
const curvePixels = (browser, png, colour) => askPng(browser, png, { colour });
const pixelAt = (browser, png, x, y) => askPng(browser, png, { at: [x, y] });

// ---- The checks -------------------------------------------------------------------------------

async function readoutChecks(browser, o, problems) {
  const page = await openPage(browser, o, problems);
  const cases = knownInputs();
  await check("a known input of every plug-in from the conformance tables", async () =>
    expect(Object.keys(cases).length === FACTS.plugins.length, `cases for ${Object.keys(cases).join(", ")} only`));
  await check("4-arm roundabout at its defaults, volume 1000 and D 20: 10.804359590076912, 0x40259bd5052b3567", async () => {
    expect(await page.$eval("#plugin", (e) => e.value) === "Kreisverkehr_4armig", "the page does not open on the 4-arm roundabout");
    await typeInto(page, "#field-volume", "1000");
    await typeInto(page, "#field-integerValue", "20");
    const r = await readout(page);
    expect(line(r, "result") === "10.804359590076912" && line(r, "bits") === "0x40259bd5052b3567" && line(r, "status") === "ok",
      `readout:\n${r}`);
    // The guide's picture (docs/explorer.png): this view.
    if (o.picture) {
      // After a keyboard scroll's animation (End on the disabled diameter field scrolls the page).
      await new Promise((r) => setTimeout(r, 500));
      await page.evaluate(() => { document.activeElement.blur(); window.scrollTo(0, 0); });
      await new Promise((r) => setTimeout(r, 200));
      await page.screenshot({ path: o.picture, captureBeyondViewport: false }); // the first screen (1400x1000), as laid out
    }
  });
  for (const p of FACTS.plugins) {
    const c = cases[p.project];
    if (!c) continue;
    await check(`${p.project}: readout of a conformance case through the fields`, async () => {
      await choose(page, p.project);
      await setInputs(page, p.project, c.inputs);
      const r = await readout(page);
      expect(line(r, "result") === c.decimal, `result: wanted ${c.decimal}, got ${line(r, "result")}`);
      expect(line(r, "hex") === c.hex, `hex: wanted ${c.hex}, got ${line(r, "hex")}`);
      expect(line(r, "bits") === c.bits, `bits: wanted ${c.bits}, got ${line(r, "bits")}`);
      expect(line(r, "status") === "ok", `status: wanted ok, got ${line(r, "status")}`);
    });
  }
  return page;
}

// The slope view and the readout's derivatives against vdfhost calc's (the host library's exact
// derivatives, printed by the Linux build), and the values on the way against the 4-arm
// roundabout's worked table: entry capacity 882.4195940 at volume 1000, D 20.
async function calculusChecks(browser, o, problems, page) {
  const ex = (f, ...a) => page.evaluate(f, ...a);
  // vdfhost calc's output; its notes (a default taken) go to stderr, not into the log.
  const calcOf = (args) => execFileSync(path.join(o.native, "vdfhost", "vdfhost"), args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  const slopeLines = (text) => text.split("\n").filter((l) => l.startsWith("d/d")).join("\n");
  await check("the readout's derivatives are vdfhost calc's, line for line, for every plug-in at its defaults", async () => {
    for (const p of FACTS.plugins) {
      await choose(page, p.project);
      const [volume, integer] = await ex(() => { const f = (id) => document.getElementById(id); return [f("field-volume").value, f("field-integerValue") && f("field-integerValue").value]; });
      const args = ["calc", soOf(o, p.project), "--volume", volume].concat(integer ? ["--integer", integer] : []);
      const want = slopeLines(calcOf(args)), got = slopeLines(await readout(page));
      expect(want.split("\n").length >= 2 && got === want, `${p.project}: the page's\n${got}\nvdfhost calc's\n${want}`);
    }
  });
  await check("the slope view draws each curve's d/dvolume, the bits vdfhost calc prints, and titles its axis", async () => {
    for (const p of FACTS.plugins) {
      await choose(page, p.project);
      await page.click("#view-slope");
      const got = await ex(() => {
        const e = window.talvoExplorer, c = e.curves[0], at = [100, 700, 1300];
        return { label: e.chart.axes[1].label, view: e.view, inputs: c.inputs, drawn: e.chart.data[1].filter((v) => v !== null).length,
          rows: at.map((i) => [e.grid.values[i], c.slopes[i], e.chart.data[1][i], c.statuses[i]]) };
      });
      expect(got.view === "slope" && /^slope: impedance by volume/.test(got.label) && got.drawn > 100, `${p.project}: view ${got.view}, axis '${got.label}', ${got.drawn} drawn`);
      for (const [v, slope, shown, status] of got.rows) {
        const args = ["calc", soOf(o, p.project), "--volume", String(v)].concat("integerValue" in got.inputs && p.arguments.some((a) => a.argument === "integerValue") ? ["--integer", String(got.inputs.integerValue)] : []);
        const want = (calcOf(args).match(/^d\/dvolume +\S+ +(\S+)$/m) || [])[1];
        expect(want && bitsOf(slope) === bitsOf(fromHex(want)), `${p.project} at volume ${v}: the page's slope ${slope} (${bitsOf(slope)}), vdfhost calc's ${want}`);
        expect(status !== "ok" || shown === slope, `${p.project} at volume ${v}: the chart draws ${shown}, the slope is ${slope}`);
      }
      await page.click("#view-impedance");
    }
    const back = await ex(() => window.talvoExplorer.chart.axes[1].label);
    expect(/^impedance/.test(back), `the impedance view's axis after the slope's: ${back}`);
  });
  await check("the readout and the cursor readout show the values on the way: entry capacity 882.4195940 at volume 1000, D 20", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await typeInto(page, "#field-volume", "1000");
    const r = await readout(page), c = (r.match(/^ +entry capacity +(\S+)$/m) || [])[1];
    expect(c && Number(c).toFixed(7) === "882.4195940" && /^ +saturation +\S+$/m.test(r) && /^ +conflicting flow +\S+$/m.test(r), `readout:\n${r}`);
    const box = await (await page.$("#chart .u-over")).boundingBox();
    await page.mouse.move(box.x + box.width / 3, box.y + box.height / 2);
    const hover = await page.$eval("#cursor-readout", (e) => e.textContent);
    expect(/diameter 20 m: \S+ \(ok\), slope \S+; conflicting flow \S+, entry capacity \S+, saturation/.test(hover), `cursor readout:\n${hover}`);
  });
  await check("Fit y on the 4-arm roundabout's default view spans the drawn values inside it, not the 16 million above its top", async () => {
    await choose(page, "Kreisverkehr_4armig");
    const top = await ex(() => window.talvoExplorer.chart.scales.y.max);
    await page.click("#fit-y");
    const y = await ex(() => window.talvoExplorer.yZoom);
    expect(y && y[1] <= top * 1.05 && y[1] > top * 0.5 && y[0] >= 0, `default top ${top}, after Fit y ${JSON.stringify(y)}`);
    await page.click("#reset-zoom");
  });
}

// The 4-arm roundabout's four curves at the defaults: the downloaded CSV against vdfhost sweep's.
async function sameCsv(page, o, mark = ".") {
  await choose(page, "Kreisverkehr_4armig");
  await page.select("#notation", mark);
  const csv = (await downloaded(page, o, "#export-csv", "Kreisverkehr_4armig_diameter=20,23,30,40_divisor=1_T=0.25_J=0.5_t0=10.csv")).toString("utf8");
  const command = await page.$eval("#command", (e) => e.textContent);
  expect((mark === ",") === / --decimal , /.test(command), `the command of notation '${mark}': ${command}`);
  const want = sweepOf(o, "Kreisverkehr_4armig", command);
  expect(want.split("\n").length === 4 * 2001 + 2, "not four curves of 2,001 volumes");
  const differ = csv.split("\n").filter((l, k) => l !== want.split("\n")[k]).length;
  expect(csv === want, `CSV of ${csv.length} bytes differs from vdfhost sweep's ${want.length} on ${differ} lines: ${csv.slice(0, 300)}`);
  await page.select("#notation", ".");
}

async function pageChecks(browser, o, problems, page) {
  await check("each plug-in drawn: a screenshot with its first curve's colour", async () => {
    const counts = [];
    for (const p of FACTS.plugins) {
      await choose(page, p.project);
      const chart = await page.$("#chart");
      const png = await chart.screenshot({ path: path.join(o.log, `explorer-${p.project}.png`) });
      const n = await curvePixels(browser, Buffer.from(png), [0x0b, 0x4f, 0x8a]);
      expect(n > 400, `${p.project}: ${n} pixels of the curve colour`);
      counts.push(`${p.project} ${n}`);
    }
    // The count tells a drawn curve from none: the same chart with its first curve hidden.
    await page.evaluate(() => window.talvoExplorer.chart.setSeries(1, { show: false }));
    const hidden = await curvePixels(browser, Buffer.from(await (await page.$("#chart")).screenshot()), [0x0b, 0x4f, 0x8a]);
    await page.evaluate(() => window.talvoExplorer.chart.setSeries(1, { show: true }));
    expect(hidden < 400, `${hidden} pixels of the curve colour with the curve hidden`);
    console.log(`     (curve pixels: ${counts.join(", ")}; hidden: ${hidden})`);
  });

  await check("moving a slider redraws the curves and changes the readout", async () => {
    await choose(page, "Akcelik_ZWert3_UserVDF");
    const before = await page.evaluate(() => [window.talvoExplorer.redraws, window.talvoExplorer.curves[0].results[1000]]);
    const r0 = await readout(page);
    await page.focus("#slider-delayParameter");
    for (let k = 0; k < 5; ++k) await page.keyboard.press("ArrowRight");
    const after = await page.evaluate(() => [window.talvoExplorer.redraws, window.talvoExplorer.curves[0].results[1000]]);
    expect(after[0] >= before[0] + 5, `redraws ${before[0]} -> ${after[0]}`);
    expect(after[1] !== before[1], "the curve did not change");
    expect((await readout(page)) !== r0, "the readout did not change");
  });

  await check("exported CSV of the 4-arm roundabout's curves is what the page's vdfhost sweep prints, in both notations", async () => {
    await sameCsv(page, o, ".");
    await sameCsv(page, o, ",");
  });

  await check("exported CSV of Akcelik curves varying J, one command a curve, is vdfhost sweep's", async () => {
    await choose(page, "Akcelik_ZWert3_UserVDF");
    await page.select("#vary", "delayParameter");
    await typeInto(page, "#values", "0.1,0.5,1.7");
    await typeInto(page, "#from", "0.5");
    await typeInto(page, "#to", "2500.25");
    await typeInto(page, "#points", "777");
    const csv = await downloaded(page, o, "#export-csv", "Akcelik_ZWert3_UserVDF_capacity=1000_Q=100_divisor=1_T=0.25_J=0.1,0.5,1.7_t0=10.csv");
    const command = await page.$eval("#command", (e) => e.textContent);
    expect(command.trim().split("\n").length === 3, `wanted three commands, got:\n${command}`);
    const want = sweepOf(o, "Akcelik_ZWert3_UserVDF", command);
    expect(csv.toString("utf8") === want, "the CSV differs from vdfhost sweep's");
  });

  await check("the 4-arm roundabout's out-of-range stretch starts past the list's zero of the entry capacity", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await typeInto(page, "#values", "20");
    const zero = FACTS.plugins[0].switchPoints.find((p) => p.argument === "volume" && p.integerValue[0] <= 20 && 20 <= p.integerValue[1]).value;
    const [first, volumes] = await page.evaluate(() => [stretches(window.talvoExplorer.curves[0]), Array.from(window.talvoExplorer.grid.values)]);
    const want = volumes.findIndex((v) => v >= zero);
    expect(first.length === 1 && first[0][0] === want && first[0][1] === volumes.length - 1,
      `stretches ${JSON.stringify(first)}, wanted [[${want}, ${volumes.length - 1}]] from volume ${zero}`);
  });

  await check("add a curve, and the logarithmic axis the list's picture asks for", async () => {
    await choose(page, "Kreisverkehr_3armig");
    const log = await page.evaluate(() => [window.talvoExplorer.chart.scales.y.distr, document.getElementById("log").checked]);
    expect(log[0] === 3 && log[1], `3-arm roundabout: y distribution ${log[0]}`);
    await page.click("#log");
    expect((await page.evaluate(() => window.talvoExplorer.chart.scales.y.distr)) === 1, "unticked, the axis stays logarithmic");
    await typeInto(page, "#values", "20,21");
    await page.click("#add-curve");
    const labels = await page.evaluate(() => window.talvoExplorer.curves.map((c) => c.label));
    expect(labels.join(", ") === "3-arm roundabout, diameter 20 m, 3-arm roundabout, diameter 21 m, 3-arm roundabout, diameter 22 m", `curves ${labels.join(", ")}`);
  });

  await check("a bad field is marked and refused, not guessed", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await page.select("#vary", "");
    await typeInto(page, "#field-integerValue", "20.5");
    const marked = await page.$eval("#field-integerValue", (e) => e.getAttribute("aria-invalid"));
    expect(marked === "true", "20.5 taken as a diameter");
    expect(/does not hold a value/.test(await readout(page)), "the readout shows a number for a bad diameter");
    await typeInto(page, "#field-integerValue", "20");
  });

  await check("the link reopens the same view", async () => {
    await choose(page, "RvL_4armig");
    await typeInto(page, "#field-volume", "612.5");
    await typeInto(page, "#to", "900");
    await new Promise((r) => setTimeout(r, 300)); // the URL follows a moment after a change
    const url = page.url(), r = await readout(page), command = await page.$eval("#command", (e) => e.textContent);
    const again = await openPage(browser, o, problems, url.slice(url.indexOf("#")));
    expect((await readout(again)) === r, "another readout");
    expect((await again.$eval("#command", (e) => e.textContent)) === command, "another command line");
    await again.close();
    await page.bringToFront(); // a page behind another draws no frame
  });

  await check("SVG and PNG exports", async () => {
    const svg = (await downloaded(page, o, "#export-svg", "RvL_4armig_divisor=1.svg")).toString("utf8");
    expect(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/.test(svg) && /<polyline /.test(svg), "no SVG with a curve");
    const png = await downloaded(page, o, "#export-png", "RvL_4armig_divisor=1.png");
    expect(png.slice(1, 4).toString() === "PNG" && (await curvePixels(browser, png, [0x0b, 0x4f, 0x8a])) > 400, "no PNG with a curve");
  });

  await check("the chart pans and zooms from the keyboard", async () => {
    const x0 = await page.evaluate(() => [window.talvoExplorer.chart.scales.x.min, window.talvoExplorer.chart.scales.x.max]);
    await page.focus("#chart");
    await page.keyboard.press("+");
    await page.keyboard.press("ArrowRight");
    const x1 = await page.evaluate(() => [window.talvoExplorer.chart.scales.x.min, window.talvoExplorer.chart.scales.x.max]);
    expect(x1[1] - x1[0] < x0[1] - x0[0] && x1[0] > x0[0], `x ${x0} -> ${x1}`);
  });
}

// The faults a modeller met within minutes, each fed in as they would meet it.
async function modellerChecks(browser, o, problems, page) {
  const ex = (f, ...a) => page.evaluate(f, ...a);
  await check("a refused field hides the chart behind a notice until fixed; a typed value is drawn once, after the pause", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await typeInto(page, "#field-periodLength", "abc", false);
    const notice = await page.$eval("#chart-notice", (e) => [e.hidden, e.textContent]);
    const stale = await ex(() => document.getElementById("chart-box").classList.contains("stale"));
    expect(!notice[0] && /^not updated: T: 'abc' is not a number/.test(notice[1]) && stale, `notice ${JSON.stringify(notice)}, chart hidden ${stale}`);
    const before = await ex(() => window.talvoExplorer.redraws);
    await typeInto(page, "#field-periodLength", "0.5", false);
    const during = await ex(() => window.talvoExplorer.redraws);
    await new Promise((r) => setTimeout(r, 1000));
    const after = await ex(() => [window.talvoExplorer.redraws, window.talvoExplorer.curves[0].inputs.periodLength,
      document.getElementById("chart-notice").hidden, document.getElementById("chart-box").classList.contains("stale")]);
    expect(during === before && after[0] === before + 1 && after[1] === 0.5 && after[2] && !after[3],
      `redraws ${before} -> ${during} while typing -> ${after[0]} after the pause; T ${after[1]}; notice hidden ${after[2]}`);
    await typeInto(page, "#values", "12,20,41");
    expect(/values: '12' is not a whole number from 13 to 40/.test(await page.$eval("#chart-notice", (e) => e.textContent)), "12 among the diameters drawn");
    await typeInto(page, "#values", "20,23,30,40");
    await typeInto(page, "#to", "-5");
    expect(/volume to: '-5' is not above volume from, 0/.test(await page.$eval("#chart-notice", (e) => e.textContent)), "to < from drawn");
    await typeInto(page, "#to", "7000");
    await typeInto(page, "#field-periodLength", "0.25");
  });

  await check("a decimal comma where it means one thing, refused with both readings where it means two", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await typeInto(page, "#field-periodLength", "0,25");
    expect(/periodLength 0\.25,/.test(await readout(page)), `readout:\n${await readout(page)}`);
    expect((await ex(() => [window.talvoExplorer.curves[0].inputs.periodLength, document.getElementById("chart-notice").hidden])).join() === "0.25,true", "0,25 not drawn as 0.25");
    await typeInto(page, "#field-volume", "1,000");
    const said = await page.$eval("#error-volume", (e) => e.textContent);
    expect(/1,000/.test(said) && /\b1000\b/.test(said) && /\b1\b.*decimal comma/.test(said), `volume 1,000: ${said}`);
    await typeInto(page, "#field-volume", "1000");
    await page.select("#vary", "delayParameter");
    await typeInto(page, "#values", "0,5; 1,5");
    expect((await ex(() => window.talvoExplorer.curves.map((c) => c.inputs.delayParameter))).join() === "0.5,1.5", "values 0,5; 1,5");
  });

}

// The chart's window, Vary, the fit's bounds, a curve drawn nowhere and the exports.
async function viewChecks(browser, o, problems, page) {
  const ex = (f, ...a) => page.evaluate(f, ...a);
  await check("the default grid is round (2,001 points over 0 to 7000: step 3.5) and a zoom survives a slider move, re-sampled", async () => {
    await choose(page, "Kreisverkehr_4armig");
    expect((await ex(() => window.talvoExplorer.grid.values[1])) === 3.5, "step is not 3.5");
    expect((await page.$eval("#zoom-state", (e) => e.textContent)) === "", "zoomed before any zoom");
    await page.focus("#chart");
    await page.keyboard.press("+"); // the middle half: 1750 to 5250
    await new Promise((r) => setTimeout(r, 100));
    await page.focus("#slider-delayParameter");
    await page.keyboard.press("ArrowRight");
    const s = await ex(() => { const e = window.talvoExplorer; return [e.chart.scales.x.min, e.chart.scales.x.max, e.grid.values[0], e.grid.values.length, e.grid.values[e.grid.values.length - 1]]; });
    expect(s[0] === 1750 && s[1] === 5250 && s[2] === 1750 && s[3] === 2001 && s[4] === 5250, `after the move: x ${s[0]}..${s[1]}, drawn ${s[3]} volumes ${s[2]}..${s[4]}`);
    await page.click("#reset-zoom");
    expect((await ex(() => window.talvoExplorer.chart.scales.x.max)) === 7000, "reset did not return to 0..7000");
    // A drag sideways across the middle fifth of the plot zooms into those volumes.
    const box = await (await page.$("#chart .u-over")).boundingBox(), my = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width * 0.4, my);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.5, my + 2, { steps: 5 });
    await page.mouse.move(box.x + box.width * 0.6, my + 2, { steps: 5 });
    await page.mouse.up();
    await new Promise((r) => setTimeout(r, 200));
    const d = await ex(() => { const e = window.talvoExplorer; return [e.zoom, e.grid.values[0], e.grid.values.length, e.chart.scales.x.min]; });
    expect(d[0] && Math.abs(d[0][0] - 2800) < 100 && Math.abs(d[0][1] - 4200) < 100 && d[1] === d[0][0] && d[2] === 2001 && d[3] === d[0][0],
      `after a drag: zoom ${d[0]}, drawn from ${d[1]} (${d[2]} volumes), axis from ${d[3]}`);
    await page.click("#reset-zoom");
    // RvL 3-arm zoomed to its middle (300 to 900, the step at 600): y fitted to it, 0 left out.
    await choose(page, "RvL_3armig");
    await page.focus("#chart");
    await page.keyboard.press("+");
    await new Promise((r) => setTimeout(r, 100));
    await page.click("#fit-y");
    const [y, lo, hi] = await ex(() => { const e = window.talvoExplorer, r = e.curves[0].results; return [[e.chart.scales.y.min, e.chart.scales.y.max], r[0], r[r.length - 1]]; });
    const span = hi - lo;
    expect(y[0] > 0 && y[0] <= lo && y[0] >= lo - 0.05 * span && y[1] >= hi && y[1] <= hi + 0.05 * span,
      `y fitted to ${y} for the curve's ${lo} to ${hi}`);
    await page.click("#reset-zoom");
  });

  await check("Vary: the varied field is disabled and a change of Vary takes that argument's own values", async () => {
    await choose(page, "Kreisverkehr_4armig");
    expect(await page.$eval("#field-integerValue", (e) => e.disabled), "the diameter field takes values while varied");
    await page.select("#vary", "delayParameter");
    const v = await page.$eval("#values", (e) => e.value);
    expect(v === "0.5, 1, 1.5, 2", `J's values: ${v}`);
    expect(!(await page.$eval("#field-integerValue", (e) => e.disabled)) && (await page.$eval("#field-delayParameter", (e) => e.disabled)), "the disabled field did not follow Vary");
    await page.click("#add-curve");
    expect((await page.$eval("#values", (e) => e.value)) === "0.5, 1, 1.5, 2, 2.5", "Add a curve did not add a quarter of the span");
  });

  await check("a curve drawn nowhere is said in words; switch points named by their curve", async () => {
    await choose(page, "Akcelik_ZWert3_UserVDF");
    await page.select("#vary", "");
    await typeInto(page, "#field-integerValue", "0");
    const notes = await page.$$eval("#chart-notes li", (l) => l.map((e) => e.textContent));
    expect(notes.some((n) => /^Akcelik delay: (infinite|NaN|out of range, NaN or infinite) at every volume shown/.test(n)), `notes: ${notes.join(" | ")}`);
    await choose(page, "Kreisverkehr_4armig");
    const sw = await page.$$eval("#chart-notes li", (l) => l.map((e) => e.textContent));
    expect(sw.includes("4-arm roundabout, diameter 20 m: volume 5008.695652173914: entry capacity reaches zero"), `notes: ${sw.join(" | ")}`);
  });

  await check("SVG and PNG stand alone: title, inputs, grid, ticks, units, hatching, clipped curves, legend; PNG on white", async () => {
    await choose(page, "Kreisverkehr_4armig");
    const svg = (await downloaded(page, o, "#export-svg", "Kreisverkehr_4armig_diameter=20,23,30,40_divisor=1_T=0.25_J=0.5_t0=10.svg")).toString("utf8");
    for (const [what, re] of [["title", />4-arm roundabout \(KV_4armig\)</], ["fixed inputs", />divisor 1, T 0.25 h, J 0.5, t0 10 s</],
      ["clip path", /<g clip-path="url\(#plot\)">/], ["hatching", /fill="url\(#out0\)"/], ["axis unit", />volume \[veh\/h\]</],
      ["impedance unit", />impedance \[s\]</], ["round ticks without a thousands mark", />3000</], ["legend", />4-arm roundabout, diameter 40 m</]])
      expect(re.test(svg), `the SVG has no ${what}`);
    expect((svg.match(/stroke="#ddd"/g) || []).length >= 8, "no grid");
    const ys = [...svg.matchAll(/<polyline [^>]*points="([^"]*)"/g)].flatMap((m) => m[1].split(" ").map((p) => Number(p.split(",")[1])));
    expect(ys.some((y) => y < 64), "curves clamped at the frame (none above it, clipped)");
    const png = await downloaded(page, o, "#export-png", "Kreisverkehr_4armig_diameter=20,23,30,40_divisor=1_T=0.25_J=0.5_t0=10.png");
    const corner = await pixelAt(browser, png, 2, 2);
    expect(corner.join(",") === "255,255,255,255", `PNG corner ${corner}`);
    expect((await curvePixels(browser, png, [0x0b, 0x4f, 0x8a])) > 400, "no curve in the PNG");
  });
}

// Several plug-ins on one chart, the names and units a modeller reads, the command line for this
// machine's vdfhost, the page's text alternative and its printout.
async function readingChecks(browser, o, problems, page) {
  const ex = (f, ...a) => page.evaluate(f, ...a);
  await check("two plug-ins on one chart: the legend names each curve's plug-in, the CSV is vdfhost sweep's of both", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await page.select("#compare", "Kreisverkehr_3armig");
    const labels = await page.$$eval(".u-legend .u-series .u-label", (l) => l.map((e) => e.textContent));
    expect(labels.includes("4-arm roundabout, diameter 20 m") && labels.includes("3-arm roundabout, diameter 40 m") && labels.length >= 8, `legend: ${labels.join(" | ")}`);
    const command = await page.$eval("#command", (e) => e.textContent);
    expect(/^vdfhost sweep TalvoVDF_Kreisverkehr_4armigx64\.so TalvoVDF_Kreisverkehr_3armigx64\.so /.test(command), `command: ${command}`);
    const args = command.trim().split(/ +/);
    args.splice(2, 2, soOf(o, "Kreisverkehr_4armig"), soOf(o, "Kreisverkehr_3armig"));
    const want = vdfhost(o, args.slice(1));
    const csv = (await downloaded(page, o, "#export-csv", "Kreisverkehr_4armig_diameter=20,23,30,40_divisor=1_T=0.25_J=0.5_t0=10_vs_Kreisverkehr_3armig_diameter=20,23,30,40_divisor=1_T=0.25_J=0.5_t0=10.csv")).toString("utf8");
    expect(csv === want, `CSV of two plug-ins differs from vdfhost sweep's: ${csv.slice(0, 200)} | ${want.slice(0, 200)}`);
    await page.select("#compare", "");
  });

  await check("names and units: a result without a unit said so, help by alias, linked to its field", async () => {
    await choose(page, "RvL_3armig");
    const domain = await page.$eval("#domain", (e) => e.textContent);
    expect(/the result without a unit/.test(domain) && !/in ;/.test(domain), `domain: ${domain}`);
    const help = await page.$eval("#help-volumeDivisor", (e) => e.textContent);
    expect(/^divisor: /.test(help), `help: ${help}`);
    const linked = await ex(() => [...document.querySelectorAll("input[type=text], input[type=range]")].filter((i) => i.offsetParent)
      .filter((i) => !(i.getAttribute("aria-describedby") || "").split(" ").some((id) => id && document.getElementById(id))).map((i) => i.id));
    expect(linked.filter((id) => !/^(fit-|observed)/.test(id)).length === 0, `fields without a linked help: ${linked.join(", ")}`);
  });

  await check("the live summary, the fixed hover readout and the table of drawn values", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await typeInto(page, "#field-volume", "1000");
    const summary = await page.$eval("#summary", (e) => [e.textContent, e.getAttribute("aria-live")]);
    expect(summary[1] === "polite" && summary[0] === "4-arm roundabout at volume 1000: 10.804359590076912 s, ok", `summary: ${summary}`);
    const below = async () => ex(() => document.querySelector("#readout").getBoundingClientRect().top);
    const y0 = await below();
    const box = await (await page.$("#chart .u-over")).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const hover = await page.$eval("#cursor-readout", (e) => e.textContent);
    expect(/^at volume \S+:\n4-arm roundabout, diameter 20 m: /.test(hover), `hover: ${hover}`);
    expect((await below()) === y0, `the readout moved from ${y0} to ${await below()} px on hover`);
    await ex(() => { document.getElementById("values-details").open = true; });
    await new Promise((r) => setTimeout(r, 100));
    const rows = await page.$$eval("#values-table tbody tr", (l) => l.length);
    const [volume, cell] = await page.$eval("#values-table tbody tr:nth-child(2)", (e) => [e.querySelector("th").textContent, e.querySelector("td").textContent]);
    const want = line(vdfhost(o, ["calc", soOf(o, "Kreisverkehr_4armig"), "--volume", volume, "--integer", "20"]), "result");
    expect(rows > 50 && cell === want, `table: ${rows} rows, volume ${volume}'s D 20 cell ${cell}, vdfhost calc ${want}`);
    await ex(() => { document.getElementById("values-details").open = false; });
  });

  await check("the printout holds the chart, its title and inputs, without the controls", async () => {
    await page.emulateMediaType("print");
    const shown = await ex(() => ["controls", "chart", "chart-title", "chart-inputs", "export-area"].map((id) => getComputedStyle(document.getElementById(id)).display !== "none"));
    await page.emulateMediaType("screen");
    expect(shown.join() === "false,true,true,true,false", `shown in print (controls, chart, title, inputs, export): ${shown}`);
  });
}

// The page only presents: a compared plug-in takes the inputs of the same name and has fields of
// its own for the rest, Vary reads its list by the host library's rule. Each fed the fault it had.
async function presentingChecks(browser, o, problems, page) {
  const ex = (f, ...a) => page.evaluate(f, ...a);
  const curvesOf = () => ex(() => window.talvoExplorer.curves.map((c) => ({ project: c.plugin.project, label: c.label,
    inputs: c.inputs, volume: window.talvoExplorer.grid.values[600], result: c.results[600] })));
  // The bits of vdfhost calc's result (its hex float) for the curve's inputs at its 600th volume.
  const calcBits = (project, c, args) => bitsOf(fromHex(line(vdfhost(o, ["calc", soOf(o, project), "--volume", String(c.volume), ...args]), "hex")));

  await check("Compare: the 3-arm roundabout beside Akcelik has a diameter field of its own, never Akcelik's Q", async () => {
    await choose(page, "Akcelik_ZWert3_UserVDF");
    await page.select("#compare", "Kreisverkehr_3armig");
    await new Promise((r) => setTimeout(r, 100));
    const first = (await curvesOf()).filter((c) => c.project === "Kreisverkehr_3armig").map((c) => [c.label, c.inputs.integerValue]);
    expect(JSON.stringify(first) === '[["3-arm roundabout, diameter 20 m",20]]', `the roundabout's curves at its default: ${JSON.stringify(first)}`);
    const label = await page.$eval('label[for="other-field-integerValue"]', (e) => e.textContent);
    expect(label === "3-arm roundabout: diameter [m]", `the compared plug-in's field: ${label}`);
    await typeInto(page, "#other-field-integerValue", "23");
    const curves = await curvesOf(), kv = curves.filter((c) => c.project === "Kreisverkehr_3armig");
    const qs = curves.filter((c) => c.project === "Akcelik_ZWert3_UserVDF").map((c) => c.inputs.integerValue);
    expect(qs.join() === "100,500,2000", `Akcelik's Q: ${qs.join()}`);
    expect(kv.length === 1 && kv[0].inputs.integerValue === 23 && kv[0].label === "3-arm roundabout, diameter 23 m",
      `the roundabout's curves: ${JSON.stringify(kv.map((c) => [c.label, c.inputs.integerValue]))}`);
    const want = calcBits("Kreisverkehr_3armig", kv[0], ["--integer", "23"]);
    expect(bitsOf(kv[0].result) === want, `3-arm roundabout at volume ${kv[0].volume}: ${bitsOf(kv[0].result)}, vdfhost calc ${want}`);
  });

  await check("Compare: Akcelik beside the 4-arm roundabout computes with its own Q and capacity; the CSV holds each command's rows", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await page.select("#compare", "Akcelik_ZWert3_UserVDF");
    const first = (await curvesOf()).filter((c) => c.project === "Akcelik_ZWert3_UserVDF").map((c) => c.inputs.integerValue);
    expect(first.join() === "1000", `Akcelik's Q beside the roundabout's diameters: ${first.join()}`);
    const own = await page.$$eval("#compare-arguments input", (l) => l.map((e) => `${e.id}=${e.value}`));
    expect(own.join() === "other-field-capacity=1000,other-field-integerValue=1000", `Akcelik's own fields: ${own.join()}`);
    await typeInto(page, "#other-field-integerValue", "700");
    const ak = (await curvesOf()).filter((c) => c.project === "Akcelik_ZWert3_UserVDF");
    expect(ak.length === 1 && ak[0].inputs.integerValue === 700 && ak[0].label === "Akcelik delay, capacity 1000 veh/h, Q 700 veh/h",
      `Akcelik's curves: ${JSON.stringify(ak.map((c) => [c.label, c.inputs.integerValue]))}`);
    const want = calcBits("Akcelik_ZWert3_UserVDF", ak[0], ["--integer", "700", "--capacity", "1000"]);
    expect(bitsOf(ak[0].result) === want, `Akcelik at volume ${ak[0].volume}: ${bitsOf(ak[0].result)}, vdfhost calc ${want}`);
    // One command line a plug-in, each with its own inputs; the CSV names each row's plug-in.
    const commands = (await page.$eval("#command", (e) => e.textContent)).trim().split("\n");
    expect(commands.length === 2 && / --integer 20,23,30,40 /.test(commands[0]) && / --integer 700 /.test(commands[1]),
      `commands:\n${commands.join("\n")}`);
    const csv = (await downloaded(page, o, "#export-csv", "Kreisverkehr_4armig_diameter=20,23,30,40_divisor=1_T=0.25_J=0.5_t0=10_vs_Akcelik_ZWert3_UserVDF_capacity=1000_Q=700_divisor=1_T=0.25_J=0.5_t0=10.csv")).toString("utf8").split("\n");
    const outputs = commands.map((c) => vdfhost(o, c.trim().split(/ +/).slice(1).map((a) => (/\.so$/.test(a) ? path.join(o.native, a) : a))).split("\n"));
    expect(csv[0] === "plugin," + outputs[0][0], `header ${csv[0]}`);
    const rows = (id) => csv.filter((l) => l.startsWith(id + ",")).map((l) => l.slice(id.length + 1));
    for (const [k, id] of [[0, "KV_4armig"], [1, "Akcelik_ZWert3"]])
      expect(rows(id).join("\n") === outputs[k].slice(1).join("\n").trim(), `${id}'s rows differ from its command's`);
    await page.select("#compare", "");
  });

  await check("Vary reads its list by the host library's rule: '0,25; 0,5' two values, '0,5' one, '0,25, 0,5' refused with both readings", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await page.select("#compare", "");
    await page.select("#vary", "periodLength");
    for (const [text, want] of [["0,25; 0,5", "0.25,0.5"], ["0,5", "0.5"], ["0.25,0.5,1", "0.25,0.5,1"]]) {
      await typeInto(page, "#values", text);
      const got = await ex(() => [window.talvoExplorer.curves.map((c) => c.inputs.periodLength).join(), document.getElementById("chart-notice").hidden]);
      expect(got[0] === want && got[1], `values '${text}': T ${got[0]}, notice hidden ${got[1]}`);
    }
    await typeInto(page, "#values", "0,25, 0,5");
    const notice = await page.$eval("#chart-notice", (e) => e.textContent);
    expect(/values: '0,25, 0,5' reads two ways/.test(notice) && /\b0, 25, 0, 5\b/.test(notice) && /\b0\.25, 0\.5\b/.test(notice) &&
      (await page.$eval("#values", (e) => e.getAttribute("aria-invalid"))) === "true", `notice: ${notice}`);
    await page.select("#vary", "integerValue");
  });
}

// The view a modeller keeps and hands on: the link with its zooms, notation and hidden curves (and
// its word that it copied), the legend from the keyboard, exports of the shown curves only, the
// ninth curve refused at the field, the printout with the chart whole and the fit.
async function keptViewChecks(browser, o, problems, page) {
  const ex = (f, ...a) => page.evaluate(f, ...a);
  await check("the legend toggles a curve from the keyboard; exports hold only the shown curves", async () => {
    await choose(page, "Kreisverkehr_4armig");
    const rows = await page.$$(".u-legend .u-series[tabindex='0']");
    expect(rows.length === 4, `${rows.length} legend rows reached by Tab`);
    await rows[1].focus();
    await page.keyboard.press("Enter");
    const shown = await ex(() => window.talvoExplorer.chart.series.slice(1).map((x) => x.show).join());
    const pressed = await page.$$eval(".u-legend .u-series[tabindex='0']", (l) => l.map((e) => e.getAttribute("aria-pressed")).join());
    expect(shown === "true,false,true,true" && pressed === "true,false,true,true", `shown ${shown}, aria-pressed ${pressed}`);
    const name = "Kreisverkehr_4armig_diameter=20,30,40_divisor=1_T=0.25_J=0.5_t0=10";
    const svg = (await downloaded(page, o, "#export-svg", name + ".svg")).toString("utf8");
    expect(!/diameter 23 m/.test(svg) && /diameter 30 m/.test(svg), "the hidden curve is in the SVG");
    const csv = (await downloaded(page, o, "#export-csv", name + ".csv")).toString("utf8");
    const command = await page.$eval("#command", (e) => e.textContent);
    expect(/ --integer 20,30,40 /.test(command) && csv === sweepOf(o, "Kreisverkehr_4armig", command), `command ${command}; the CSV is not its sweep's`);
    await (await page.$$(".u-legend .u-series[tabindex='0']"))[1].focus();
    await page.keyboard.press(" ");
    expect((await ex(() => window.talvoExplorer.chart.series[2].show)), "Space does not show the curve again");
  });
  await check("the link keeps the zooms, the CSV notation and the hidden curves, and says it copied", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await page.focus("#chart");
    await page.keyboard.press("+");
    await new Promise((r) => setTimeout(r, 100));
    await page.click("#fit-y");
    await page.select("#notation", ",");
    await ex(() => window.talvoExplorer.chart.setSeries(3, { show: false }));
    await page.click("#copy-link");
    await new Promise((r) => setTimeout(r, 300));
    const said = await page.$eval("#link-state", (e) => e.textContent);
    expect(/copied the link|the address bar holds the link/.test(said), `after Link to this view: '${said}'`);
    const view = () => window.talvoExplorer && [window.talvoExplorer.zoom, window.talvoExplorer.yZoom, document.getElementById("notation").value,
      window.talvoExplorer.chart.series.slice(1).map((x) => x.show).join()];
    const before = await ex(view), url = page.url();
    const again = await openPage(browser, o, problems, url.slice(url.indexOf("#")));
    const after = await again.evaluate(view);
    await again.close();
    await page.bringToFront();
    expect(before[0] && before[1] && before[3] === "true,true,false,true" && JSON.stringify(after) === JSON.stringify(before),
      `the view ${JSON.stringify(before)}, reopened ${JSON.stringify(after)}`);
    await page.select("#notation", ".");
    await page.click("#reset-zoom");
    await ex(() => window.talvoExplorer.chart.setSeries(3, { show: true }));
  });
  await check("Add a curve refuses a ninth at the field and keeps the eight drawn", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await typeInto(page, "#values", "13,14,15,16,17,18,19,20");
    await page.click("#add-curve");
    const got = await ex(() => [document.getElementById("values").value, document.getElementById("values-error").textContent,
      window.talvoExplorer.curves.length, document.getElementById("chart-notice").hidden]);
    expect(got[0] === "13,14,15,16,17,18,19,20" && /8 curves at most/.test(got[1]) && got[2] === 8 && got[3], `after the ninth: ${JSON.stringify(got)}`);
    await typeInto(page, "#values", "20,23,30,40");
  });
  await check("the printout holds the chart whole, however wide its canvas, and the fit's result", async () => {
    await choose(page, "Kreisverkehr_4armig");
    await page.emulateMediaType("print");
    const m = await ex(async () => {
      const u = window.talvoExplorer.chart;
      u.setSize({ width: 2400, height: 420 }); // wider than any paper
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const c = u.root.querySelector("canvas").getBoundingClientRect();
      const shown = (id) => document.getElementById(id).getClientRects().length > 0;
      return { right: c.right, width: c.width, page: document.documentElement.clientWidth, fit: shown("fit-result"), rmse: shown("rmse"), file: shown("observed-file") };
    });
    await page.emulateMediaType("screen");
    await ex(() => window.dispatchEvent(new Event("resize")));
    await choose(page, "Kreisverkehr_3armig");
    expect(m.right <= m.page && m.width > 200 && m.fit && m.rmse && !m.file, `print: canvas ${m.width.toFixed(0)} px to ${m.right.toFixed(0)} of ${m.page}; fit shown ${m.fit}, RMSE ${m.rmse}, file field ${m.file}`);
  });
}

// The page at three screens: no horizontal overflow; the picker, every input field and the chart's
// plot inside the first screen (their rectangles, unscrolled); the fit's result seen beside the
// chart once scrolled to; tick labels the page's own fields read as one number; the chart
// following a resize; the y axis's title clear of its tick labels.
async function layoutChecks(browser, o, problems) {
  for (const [w, h] of [[1400, 900], [1024, 700], [414, 860]]) {
    await check(`layout at ${w}x${h}: picker, inputs and chart in the first screen, no horizontal overflow, axis title clear`, async () => {
      const page = await openPage(browser, o, problems);
      await page.setViewport({ width: w, height: h });
      await new Promise((r) => setTimeout(r, 300));
      for (const project of ["Kreisverkehr_4armig", "Akcelik_ZWert3_UserVDF", "Kreisverkehr_3armig", "RvL_3armig"]) {
        await choose(page, project);
        await new Promise((r) => setTimeout(r, 200));
        await page.evaluate(() => window.scrollTo(0, 0));
        const m = await page.evaluate(() => {
          const u = window.talvoExplorer.chart, box = u.root.getBoundingClientRect();
          const ax = u.axes[1], ctx = document.createElement("canvas").getContext("2d");
          ctx.font = ax.font ? ax.font[0] : "12px system-ui, sans-serif";
          const widest = Math.max(...ax._values.map((t) => ctx.measureText(t).width));
          const rect = (e) => { const r = e.getBoundingClientRect(); return { id: e.id || e.className, top: r.top, bottom: r.bottom, right: r.right }; };
          const first = [rect(document.getElementById("plugin")), rect(u.over)]
            .concat([...document.querySelectorAll("#arguments input[type=text]")].map(rect));
          const ticks = u.axes.flatMap((a) => a._values.filter((t) => t !== ""));
          // A label is its tick's value (2.5 is no "3"), to a millionth of the axis's span.
          const wrong = u.axes.flatMap((a) => a._values.map((t, i) => [t, a._splits[i], a._splits[a._splits.length - 1] - a._splits[0]])
            .filter(([t, v, span]) => t !== "" && !(Math.abs(TalvoHost.readNumber(t, false).value - v) <= 1e-6 * span)).map(([t, v]) => `${t} at ${v}`));
          return { scroll: document.documentElement.scrollWidth, inner: window.innerWidth, first, right: box.right, widest,
            room: ax._size - (ax.labelSize ?? 30) - (ax.gap || 0) - (ax.ticks.size || 0),
            unread: ticks.filter((t) => TalvoHost.readNumber(t, false).error), wrong };
        });
        expect(m.scroll <= m.inner && m.right <= m.inner, `${project}: page ${m.scroll} px wide, chart to ${m.right}, screen ${m.inner}`);
        const out = m.first.filter((r) => r.top < 0 || r.bottom > h || r.right > w);
        expect(out.length === 0, `${project}: outside the first screen: ${out.map((r) => `${r.id} ${r.top.toFixed(0)}..${r.bottom.toFixed(0)}`).join(", ")}`);
        expect(m.widest <= m.room, `${project}: tick labels ${m.widest.toFixed(1)} px wide, ${m.room} px before the axis title`);
        expect(m.unread.length === 0, `${project}: tick labels a field refuses: ${m.unread.join(" ")}`);
        expect(m.wrong.length === 0, `${project}: tick labels other than their ticks: ${m.wrong.join(", ")}`);
        await page.screenshot({ path: path.join(o.log, `layout-${w}x${h}-${project}.png`) });
      }
      if (w >= 1024) { // the fit's result beside the chart it changes
        const seen = await page.evaluate(() => {
          document.getElementById("fit-result").scrollIntoView();
          const r = (id) => document.querySelector(id).getBoundingClientRect();
          return [r("#fit-result").top, r("#chart-title").top, r("#chart .u-over").bottom, window.innerHeight];
        });
        expect(seen[0] >= 0 && seen[0] < seen[3] && seen[1] >= 0 && seen[2] <= seen[3],
          `scrolled to the fit's result at ${seen[0].toFixed(0)} px: the chart's title at ${seen[1].toFixed(0)}, the plot's bottom at ${seen[2].toFixed(0)} of ${seen[3]}`);
        await page.screenshot({ path: path.join(o.log, `layout-${w}x${h}-fit.png`) });
        await page.evaluate(() => window.scrollTo(0, 0));
      }
      const widths = () => page.evaluate(() => [window.talvoExplorer.chart.width, document.getElementById("chart-box").clientWidth]);
      const before = await widths();
      await page.setViewport({ width: Math.round(w * 0.8), height: h });
      await new Promise((r) => setTimeout(r, 300));
      const after = await widths();
      expect(before[0] === before[1] && after[0] === after[1] && after[0] !== before[0],
        `chart and its box: ${before} px, in a window 0.8 as wide ${after} px`);
      await page.close();
    });
  }
}

// Five curves of 2,000 points: the time from a slider move to the end of the redraw.
async function benchmark(browser, o, problems, page) {
  await choose(page, "Kreisverkehr_4armig");
  await typeInto(page, "#values", "20,23,30,35,40");
  await typeInto(page, "#points", "2000");
  await page.focus("#slider-delayParameter");
  const times = [];
  for (let k = 0; k < 40; ++k) {
    await page.keyboard.press(k % 2 ? "ArrowLeft" : "ArrowRight");
    times.push(await page.evaluate(() => window.talvoExplorer.lastRedrawMs));
  }
  const timer = await page.evaluate(() => { const t = performance.now(); for (let k = 0; k < 1000; ++k) performance.now(); return (performance.now() - t) / 1000; });
  // One Calc from JavaScript, beside the same loop without the call.
  const calls = await page.evaluate(() => {
    const c = window.talvoExplorer.calcs.Kreisverkehr_4armig, n = 100000;
    let s = 0, t = performance.now();
    for (let i = 0; i < n; ++i) s += i * 0.5;
    const empty = performance.now() - t;
    t = performance.now();
    for (let i = 0; i < n; ++i) s += c(0, 0, 0, 0, 0, 0, 0, 10, 0, i * 0.05, 0, 0, 0, 0, 20, 0, 0.25, 0.5, 1);
    const full = performance.now() - t;
    return { empty: empty / n * 1e6, full: full / n * 1e6, s };
  });
  times.sort((a, b) => a - b);
  const median = times[times.length >> 1], max = times[times.length - 1];
  const text = `# Explorer page: redraw after a slider move\n\n` +
    `Written by \`tests/explorer/explorer_test.js --bench\` in headless Debian chromium ` +
    `(${(await browser.version())}), ${require("os").cpus().length} logical CPUs, load average ` +
    `${require("os").loadavg()[0].toFixed(1)} at the end of the run:\n\n` +
    "    node tests/explorer/explorer_test.js --page build/wasm/explorer --native build/linux-x64 \\\n" +
    "        --log build/explorer-log --bench docs/explorer-benchmark.md --picture docs/explorer.png\n\n" +
    `| | figure |\n|---|---|\n` +
    `| five curves of 2,000 points (4-arm roundabout, D 20, 23, 30, 35, 40), slider move to the end of the redraw, median of 40 | ${median.toFixed(2)} ms |\n` +
    `| the same, slowest of 40 | ${max.toFixed(2)} ms |\n` +
    `| one WebAssembly \`Calc\` from JavaScript (100,000 calls) | ${calls.full.toFixed(1)} ns |\n` +
    `| the same loop without the call | ${calls.empty.toFixed(1)} ns |\n` +
    `| the timer itself: one \`performance.now()\` | ${(timer * 1e6).toFixed(0)} ns |\n` +
    "\n" +
    `A redraw computes 10,000 results, takes each one's status from the host library's export in the module, and draws them on the chart's canvas (the browser's compositing of the frame comes after and is not in the figure); the goal is one frame, 16 ms. Headless chromium's timer is coarsened to 0.1 ms. The figures are measured, not asserted.\n`;
  fs.writeFileSync(path.join(o.log, "explorer-benchmark.md"), text);
  if (o.bench) fs.writeFileSync(o.bench, text);
  console.log(`benchmark: five curves of 2,000 points redraw in ${median.toFixed(2)} ms (median), ${max.toFixed(2)} ms at most`);
}

async function main() {
  const o = options();
  const browser = await launch("explorer_test");
  const problems = [];
  try {
    if (o.expectDrift) {
      const page = await openPage(browser, o, problems);
      await check("the drifted 4-arm roundabout's exported CSV is refused", async () => {
        let why = null;
        try { await sameCsv(page, o); } catch (e) { why = e.message; }
        expect(why !== null && /differs from vdfhost sweep's/.test(why), why || "the drifted page passed");
        console.log(`     (${why})`);
      });
    } else {
      const page = await readoutChecks(browser, o, problems);
      await calculusChecks(browser, o, problems, page);
      await pageChecks(browser, o, problems, page);
      await modellerChecks(browser, o, problems, page);
      await viewChecks(browser, o, problems, page);
      await readingChecks(browser, o, problems, page);
      await presentingChecks(browser, o, problems, page);
      await keptViewChecks(browser, o, problems, page);
      await layoutChecks(browser, o, problems);
      await page.bringToFront();
      await benchmark(browser, o, problems, page);
      await check("no console error, failed or network request", async () => expect(problems.length === 0, problems.join("\n")));
    }
  } finally {
    await browser.close();
  }
  console.log(closingLine(o.expectDrift ? "explorer-drift" : "explorer"));
  process.exit(failedCount() ? 1 : 0);
}

main().catch((e) => { console.error(e); console.log("explorer: 0 passed, 1 failed"); process.exit(1); });
