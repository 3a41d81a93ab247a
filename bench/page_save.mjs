// The page-side main-thread cost of saving a 5 MiB page while the user draws on it: a plain
// JSON.stringify of the whole page (what a naive save costs) against the store's path (copy the
// canvas's elements and write the page's text reusing every unchanged element, one stroke
// changed), plus the synchronous part of handing the text to the bridge. Runs in the real app's
// web view (JavaScriptCore) with INKVEIL_BIN, or in Debian's chromium with --browser.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import ts from "../ui/node_modules/typescript/lib/typescript.js";

const TARGET_MS = 16;
const MIB = 1024 * 1024;
const RUNS = Number(process.env.BENCH_RUNS ?? 15);

// The serialiser module as plain script: types stripped, exports dropped.
const source = readFileSync(new URL("../ui/workspace/store/page-serialiser.ts", import.meta.url), "utf8");
const serialiser = ts
  .transpileModule(source, { compilerOptions: { target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.ESNext } })
  .outputText.replace(/^import .*$/gm, "")
  .replace(/^export /gm, "");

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
const plain = [], store = [], send = [];
for (let r = 0; r < ${RUNS}; r++) {
  const last = elements[elements.length - 1];
  last.points.push([r, r]);
  last.version += 1;
  let t = performance.now();
  JSON.stringify(page);
  plain.push(performance.now() - t);
  t = performance.now();
  const saved = { ...page, elements: s.capture(elements) };
  const text = s.text(saved);
  store.push(performance.now() - t);
  if (window.webkit?.messageHandlers?.inkveil) {
    t = performance.now();
    const reply = window.webkit.messageHandlers.inkveil.postMessage({ cmd: "save_page", args: { chatId: "bench", page: text } });
    send.push(performance.now() - t);
    await reply;
  }
}
return { pageMiB: size / ${MIB}, elements: elements.length, plain: median(plain), store: median(store),
  send: send.length ? median(send) : null };`;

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
    `  store path (copy + text, unchanged elements reused): ${f(r.store)} (target ${TARGET_MS} ms)\n` +
    `  handing the text to the bridge (synchronous part): ${f(r.send)}`,
);
if (r.store > TARGET_MS) process.exitCode = 1;
