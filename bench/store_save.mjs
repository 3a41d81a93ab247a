// The workspace store seen from the page: a 5 MiB page saved into an empty workspace and into a
// 50 MiB one (bridge round trip, database commit included), then the same stored page patched with
// its one changed stroke (as saves while drawing send it), how long the app's main loop is held
// up meanwhile (target: 5 ms, not counting time waiting for a CPU; the wall clock beside it), the
// ten saves that fill a 50 MiB workspace, start to a drawable canvas on a 50 MiB workspace against
// an empty one, and the reading of one stored 5 MiB page when it is opened.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, skipTour, waitFor } from "../tests/e2e/support/app.mjs";
import { CANVAS_READY_SELECTOR } from "./startup.mjs";
import { summarize } from "./summary.mjs";

process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const TARGET_MS = 5;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const MIB = 1024 * 1024;

// Defines, in the page, a Page record of about `bytes` of JSON: freehand strokes of many points.
const PAGE_MAKER = `
window.__benchPage = (id, bytes) => {
  const elements = [];
  let size = 0;
  for (let n = 0; size < bytes; n++) {
    const points = [];
    for (let i = 0; i < 400; i++) points.push([i * 1.25, Math.sin(i / 7) * 40.5]);
    const element = { id: id + "-s" + n, type: "freedraw", x: n, y: n, strokeColor: "#1e1e1e",
      seed: n, version: 1, isDeleted: false, points, pressures: [] };
    size += JSON.stringify(element).length + 1;
    elements.push(element);
  }
  return { id, title: "Bench " + id, timestamp: Date.now(), isPinned: false, elements,
    appState: { viewBackgroundColor: "#ffffff" }, nextAutoNumber: 1 };
};
return true;`;

// A page script that sends one command (args: a JS expression) and answers its round trip in ms.
const post = (cmd, args) =>
  `const t0 = performance.now();
   await window.webkit.messageHandlers.inkveil.postMessage({ cmd: ${JSON.stringify(cmd)}, args: ${args} });
   return performance.now() - t0;`;

async function loop(app, reset) {
  const answer = await app.control.request({ op: "loop", reset });
  if (!answer.ok) throw new Error(answer.error);
  return { busy: answer.worst_busy_ms, wall: answer.worst_busy_wall_ms };
}

// One save_page of a prepared page text: round-trip ms and the loop's worst stretch meanwhile.
async function timedSave(app, pageVar) {
  await loop(app, true);
  const ms = await app.eval(
    "main",
    post("save_page", `{ chatId: "bench", page: window.${pageVar} }`),
  );
  return { ms, ...(await loop(app, true)) };
}

// One patch_page of the stored bench page, its last stroke grown by a point (as a save while
// drawing sends it): round-trip ms and the loop's worst stretch meanwhile.
async function timedPatch(app) {
  await loop(app, true);
  const ms = await app.eval(
    "main",
    `const page = window.__benchPageRecord;
     const last = page.elements[page.elements.length - 1];
     last.points.push([1, 1]);
     last.version += 1;
     const text = JSON.stringify({ ...page, elements: [last] });
     const t0 = performance.now();
     await window.webkit.messageHandlers.inkveil.postMessage(JSON.stringify({ cmd: "patch_page",
       args: { chatId: "bench", page: text, order: page.elements.map((e) => e.id) } }));
     return performance.now() - t0;`,
  );
  return { ms, ...(await loop(app, true)) };
}

const CANVAS_READY = `return !!document.querySelector(${JSON.stringify(CANVAS_READY_SELECTOR)})`;

// From launching the app to a canvas that takes strokes, then one more load once the pages exist
// and the reading of one stored 5 MiB page (as when it is opened), both timed from the page:
// native read, bridge and the page's JSON included.
async function startOn(dataHome) {
  const t0 = performance.now();
  const app = await App.start({ dataHome });
  try {
    await waitFor("a drawable canvas", () => app.eval("main", CANVAS_READY), {
      interval: 10,
      timeout: 600_000,
    });
    const drawableMs = performance.now() - t0;
    const load = await app.eval(
      "main",
      `const t0 = performance.now();
       const w = await window.webkit.messageHandlers.inkveil.postMessage({ cmd: "load_workspace", args: {} });
       const ms = performance.now() - t0;
       const pages = w.chats.flatMap((c) => c.pages);
       const page = pages.find((p) => p.id === "w0");
       let pageMs = null;
       if (page) {
         const t1 = performance.now();
         JSON.parse(await window.webkit.messageHandlers.inkveil.postMessage({ cmd: "load_page", args: { id: page.id } }));
         pageMs = performance.now() - t1;
       }
       return { ms, pages: pages.length, pageMs };`,
    );
    return { drawableMs, ...load };
  } finally {
    await app.stop();
  }
}

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (values) => values.map((v) => v.toFixed(1)).join(" ");

const app = await App.start();
let empty, patched, full, idle, importMs, dataHome;
try {
  await skipTour(app);
  dataHome = app.dataHome;
  app.ownsData = false;
  await app.eval("main", PAGE_MAKER);
  await app.eval(
    "main",
    `window.__benchPageRecord = window.__benchPage("p-bench", ${5 * MIB});
     window.__benchText = JSON.stringify(window.__benchPageRecord); return window.__benchText.length;`,
  );

  await loop(app, true);
  await new Promise((r) => setTimeout(r, 1000));
  idle = await loop(app, true);

  empty = [];
  for (let run = 0; run < RUNS; run++)
    empty.push(await timedSave(app, "__benchText"));
  // The page is stored now: later saves while drawing send the changed stroke only.
  patched = [];
  for (let run = 0; run < RUNS; run++) patched.push(await timedPatch(app));

  // Ten more 5 MiB pages make a 50 MiB workspace. The page has done its one-time import at
  // start, so they are saved one by one; the figure is the total of the ten saves.
  importMs = await app.eval(
    "main",
    `let total = 0;
     for (let i = 0; i < 10; i++) {
       const page = JSON.stringify(window.__benchPage("w" + i, ${5 * MIB}));
       const t0 = performance.now();
       await window.webkit.messageHandlers.inkveil.postMessage({ cmd: "save_page",
         args: { chatId: "big", page } });
       total += performance.now() - t0;
     }
     return total;`,
  );
  full = [];
  for (let run = 0; run < RUNS; run++)
    full.push(await timedSave(app, "__benchText"));
} finally {
  await app.stop();
}

const worst = Math.max(...empty.map((r) => r.busy), ...full.map((r) => r.busy));
console.log(
  `store_save_5mib_ms ${median(empty.map((r) => r.ms)).toFixed(1)} (runs: ${fmt(empty.map((r) => r.ms))})`,
);
console.log(
  `store_save_5mib_in_50mib_workspace_ms ${median(full.map((r) => r.ms)).toFixed(1)} (runs: ${fmt(full.map((r) => r.ms))})`,
);
console.log(
  `store_save_main_loop_worst_busy_ms ${worst.toFixed(1)} (empty: ${fmt(empty.map((r) => r.busy))}; ` +
    `50 MiB: ${fmt(full.map((r) => r.busy))}; wall clock: ${fmt([...empty, ...full].map((r) => r.wall))}; ` +
    `same time idle: ${idle.busy.toFixed(1)}; target ${TARGET_MS})`,
);
console.log(
  `store_patch_5mib_one_stroke_ms ${median(patched.map((r) => r.ms)).toFixed(1)} (runs: ${fmt(patched.map((r) => r.ms))}); ` +
    `main loop worst busy ${Math.max(...patched.map((r) => r.busy)).toFixed(1)} (runs: ${fmt(patched.map((r) => r.busy))}; target ${TARGET_MS})`,
);
console.log(`store_fill_50mib_ten_saves_ms ${importMs.toFixed(1)}`);
let loads;
try {
  const emptyHome = mkdtempSync(join(tmpdir(), "inkveil-bench-empty-"));
  const loadEmpty = await startOn(emptyHome);
  const loadFull = await startOn(dataHome);
  rmSync(emptyHome, { recursive: true, force: true });
  loads = { loadEmpty, loadFull };
} finally {
  rmSync(dataHome, { recursive: true, force: true });
}

console.log(
  `store_start_to_drawable_ms empty ${loads.loadEmpty.drawableMs.toFixed(0)}, ` +
    `50 MiB ${loads.loadFull.drawableMs.toFixed(0)} (${loads.loadFull.pages} pages)`,
);
console.log(
  `store_load_after_start_ms empty ${loads.loadEmpty.ms.toFixed(1)}, 50 MiB ${loads.loadFull.ms.toFixed(1)}`,
);
console.log(`store_open_stored_5mib_page_ms ${loads.loadFull.pageMs?.toFixed(1)}`);
summarize("store_save_main_loop_worst_busy_ms", worst, { target: TARGET_MS, unit: "ms" });
summarize("store_patch_5mib_one_stroke_ms", median(patched.map((r) => r.ms)), { unit: "ms" });
summarize("store_open_stored_5mib_page_ms", loads.loadFull.pageMs ?? NaN, { unit: "ms" });
if (worst > TARGET_MS) process.exitCode = 1;
