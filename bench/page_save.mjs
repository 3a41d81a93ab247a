// The page-side main-thread cost of saving a 5 MiB page while the user draws on it, one stroke
// changed since the last save: a plain JSON.stringify of the whole page (what a naive save costs);
// the whole page's text built reusing every unchanged element and handed to the bridge as the
// page's bridge does (envelope text plus the synchronous part of posting it), as saves were before
// they sent changes only; and the path a stored page's save takes now: copy the canvas's
// elements, find the changed ones, write their text and post a patch. Runs in the real app's web
// view (JavaScriptCore) with INKVEIL_BIN, or in Debian's chromium with --browser (no posting).
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import ts from "../ui/node_modules/typescript/lib/typescript.js";
import { summarize } from "./summary.mjs";

const TARGET_MS = 16;
const MIB = 1024 * 1024;
const RUNS = Number(process.env.BENCH_RUNS ?? 15);

// The page's store modules as plain script: types stripped, imports and exports dropped.
const script = (file) =>
  ts
    .transpileModule(readFileSync(new URL(`../ui/workspace/store/${file}`, import.meta.url), "utf8"), {
      compilerOptions: { target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.ESNext },
    })
    .outputText.replace(/^import [^;]*;$/gms, "")
    .replace(/^export /gm, "");
const serialiser = script("page-serialiser.ts") + script("page-delta.ts");

// Runs in the page: builds a 5 MiB page, warms the serialiser as a loaded page is, then times
// each way of saving it with one stroke changed since the last save. Answers medians in ms.
const MEASURE = `
${serialiser}
const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const elements = [];
let size = 0;
for (let n = 0; size < ${5 * MIB}; n++) {
  const points = [];
  for (let i = 0; i < 400; i++) points.push([i * 1.25, Math.sin(i / 7) * 40.5]);
  const e = { id: "s" + n, type: "freedraw", x: n, y: n, strokeColor: "#1e1e1e", seed: n,
    version: 1, versionNonce: n, isDeleted: false, points, pressures: [] };
  size += JSON.stringify(e).length + 1;
  elements.push(e);
}
const page = { id: "p", title: "Bench", timestamp: 1, isPinned: false, elements,
  appState: { viewBackgroundColor: "transparent", scrollX: 0, scrollY: 0 }, nextAutoNumber: 1 };
const s = new PageSerialiser();
s.warm(() => elements, (run) => run());
while (s.capture(elements).length !== elements.length);
const handler = window.webkit?.messageHandlers?.inkveil;
// As the page's bridge sends a command: one JSON text.
const post = (cmd, args) => handler.postMessage(JSON.stringify({ cmd, args }));
if (handler) await post("save_page", { chatId: "bench", page: s.text(page) });
let base = elementsBase(s.capture(elements));
const plain = [], whole = [], patch = [];
for (let r = 0; r < ${RUNS}; r++) {
  const last = elements[elements.length - 1];
  last.points.push([r, r]);
  last.version += 1;
  let t = performance.now();
  JSON.stringify(page);
  plain.push(performance.now() - t);

  t = performance.now();
  const text = s.text({ ...page, elements: s.capture(elements) });
  const sent = handler ? post("save_page", { chatId: "bench", page: text }) : null;
  whole.push(performance.now() - t);
  await sent;

  t = performance.now();
  const captured = s.capture(elements);
  const next = elementsBase(captured);
  const changed = changedElements(captured, base, next);
  const delta = s.text({ ...page, elements: changed });
  const patched = handler ? post("patch_page", { chatId: "bench", page: delta, order: next.order }) : null;
  patch.push(performance.now() - t);
  await patched;
  base = next;
}
return { pageMiB: size / ${MIB}, elements: elements.length, plain: median(plain),
  whole: median(whole), patch: median(patch) };`;

async function inBrowser() {
  const { launchBrowser } = await import("../ui/e2e/support/browser.mjs");
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    return { engine: "chromium", ...(await page.evaluate(`(async () => { ${MEASURE} })()`)) };
  } finally {
    await browser.close();
  }
}

async function inApp() {
  process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
  const { App, skipTour } = await import("../tests/e2e/support/app.mjs");
  const app = await App.start();
  try {
    await skipTour(app);
    return { engine: "webkitgtk", ...(await app.eval("main", MEASURE)) };
  } finally {
    await app.dispose();
  }
}

const r = process.argv.includes("--browser") ? await inBrowser() : await inApp();
const f = (ms) => (ms === null ? "-" : ms.toFixed(1) + " ms");
console.log(
  `page save (${r.engine}, ${r.pageMiB.toFixed(1)} MiB page, ${r.elements} elements, one stroke changed, median of ${RUNS}):\n` +
    `  JSON.stringify of the whole page: ${f(r.plain)}\n` +
    `  whole page: text from kept element texts + posting it: ${f(r.whole)}\n` +
    `  changed elements only: copy + find changes + text + posting the patch: ${f(r.patch)} (target ${TARGET_MS} ms)`,
);
summarize(`page_save_one_stroke_patch_ms_${r.engine}`, r.patch ?? NaN, { target: TARGET_MS, unit: "ms" });
if (r.patch > TARGET_MS) process.exitCode = 1;
