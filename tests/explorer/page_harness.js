// What the explorer page's browser tests share: Debian's chromium through the pinned
// puppeteer-core, their options, the plug-in list's facts, the runner of named checks and the
// page opened from file:// with every console error, failed or outside request collected.
"use strict";

const fs = require("fs");
const path = require("path");

const ROOT = path.resolve(__dirname, "..", "..");
const CHROMIUM = "/usr/bin/chromium";

// The test named `name` (its messages' prefix): --page, --native and --log are required, each
// of `values` (names without --) takes a path, each of `flags` (name: the key it sets) is a bare
// switch. A missing file a test needs is an error, never a skip.
function options(name, values = [], flags = {}) {
  const o = {};
  for (const v of values) o[v] = null;
  for (const key of Object.values(flags)) o[key] = false;
  const taking = ["page", "native", "log", ...values].map((v) => "--" + v);
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a.slice(2) in flags && a.startsWith("--")) o[flags[a.slice(2)]] = true;
    else if (taking.includes(a)) o[a.slice(2)] = path.resolve(argv[++i]);
    else { console.error(`${name}: unknown argument '${a}'`); process.exit(2); }
  }
  for (const need of ["page", "native", "log"])
    if (!o[need]) { console.error(`${name}: --${need} is required`); process.exit(2); }
  for (const f of [CHROMIUM, path.join(o.page, "index.html"), path.join(o.native, "vdfhost", "vdfhost")])
    if (!fs.existsSync(f)) { console.error(`${name}: ${f} is missing`); process.exit(2); }
  fs.mkdirSync(o.log, { recursive: true });
  return o;
}

function puppeteer(name) {
  try {
    return require(path.join(ROOT, "node_modules", "puppeteer-core"));
  } catch (e) {
    console.error(`${name}: node_modules/puppeteer-core is missing: run npm ci`);
    process.exit(2);
  }
}

function launch(name) {
  return puppeteer(name).launch({ executablePath: CHROMIUM, headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions"] });
}

const FACTS = new Function(fs.readFileSync(path.join(ROOT, "explorer", "plugin_list.js"), "utf8") +
  "\nreturn TALVO_FACTS;")();

function bitsOf(v) {
  const b = Buffer.alloc(8);
  b.writeDoubleBE(v);
  return "0x" + b.toString("hex");
}

// Named checks, each passed or failed with its message; the closing line counts them.
const results = [];
async function check(name, body) {
  try {
    await body();
    results.push([name, null]);
    console.log(`ok   ${name}`);
  } catch (e) {
    results.push([name, e.message]);
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
function expect(cond, message) { if (!cond) throw new Error(message); }
function failedCount() { return results.filter((r) => r[1] !== null).length; }
function closingLine(label) {
  const failed = failedCount();
  return `${label}: ${results.length - failed} passed, ${failed} failed`;
}

// The page at 1400 x 1000 once it says it is ready; what goes wrong on it goes to `problems`.
async function openPage(browser, o, problems, hash = "") {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  page.on("console", (m) => { if (["error", "warn", "warning"].includes(m.type())) problems.push(`console ${m.type()}: ${m.text()}`); });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => problems.push(`failed request: ${r.url()}`));
  page.on("request", (r) => { if (!/^(file|data|blob):/.test(r.url())) problems.push(`network request: ${r.url()}`); });
  await page.goto("file://" + path.join(o.page, "index.html") + hash, { waitUntil: "load" });
  await page.waitForFunction(() => window.talvoExplorer && (window.talvoExplorer.ready || window.talvoExplorer.errors.length), { timeout: 15000 });
  problems.push(...(await page.evaluate(() => window.talvoExplorer.errors)));
  return page;
}

async function choose(page, project) {
  await page.select("#plugin", project);
  await page.waitForFunction((p) => window.talvoExplorer.plugin.project === p, {}, project);
}

module.exports = { ROOT, FACTS, options, launch, bitsOf, check, expect, failedCount, closingLine,
  openPage, choose };
