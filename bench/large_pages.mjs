// Large drawings, timed from outside the app: (1) a drawing pasted as the canvas kit's clipboard
// text, through the real system clipboard (xclip) and Ctrl+V (XTest) over the canvas, until
// sqlite3 counts its elements in the database; (2) a stored 5 MiB page of about 2,000 freehand
// strokes, from the click that selects its chat until its strokes are on the X screen, with the
// web process's RSS and PSS before and after. Where the time goes is read in the page meanwhile:
// each bridge message (command, size, round trip), each large JSON parse or serialisation, and
// every stretch the page's one script thread was busy (the kit's paste handling and its first
// drawing show up as such stretches).
//
// Builds are compared in one run, alternating, as the shared machine's load moves:
//   LARGE_BINS="before=/tmp/inkveil-before,after=build/inkveil" LARGE_ROUNDS=2 \
//     INKVEIL_XVFB=1 scripts/with-display.sh node bench/large_pages.mjs
// LARGE_PASTE_MIB sets the pasted drawing's size (the shell hands the page at most 16 MiB of
// the kit's clipboard text); LARGE_SYNTHETIC_PASTE=1 also hands a 6.3 MB one to the canvas as a
// paste event in the page, past the clipboard. Targets: the paste stored within 2 s, the page drawn
// within 3 s, the web process at most 200 MiB larger for it.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, restingCentreOf, run, skipTour, waitFor } from "../tests/e2e/support/app.mjs";
import { screenPixels } from "../tests/e2e/support/screen-truth.mjs";
import {
  GRID,
  clipboardText,
  pageRecord,
  squiggles,
  storedElementCount,
  strokePixels,
} from "./large-drawing.mjs";
import { median, uptime } from "./overlay.mjs";
import { descendants } from "./process-tree.mjs";
import { summarize } from "./summary.mjs";

const PASTE_TARGET_S = 2;
const OPEN_TARGET_S = 3;
const OPEN_MEMORY_TARGET_MIB = 200;
const MIB = 1024 * 1024;

const bins = (process.env.LARGE_BINS ?? `now=${process.env.INKVEIL_BIN ?? "build/inkveil"}`)
  .split(",")
  .map((pair) => pair.split("="))
  .map(([name, bin]) => ({ name, bin: resolve(bin) }));
const rounds = Number(process.env.LARGE_ROUNDS ?? 1);
const only = process.env.LARGE_ONLY ?? "";
// The screen reader built beside the app, whichever build is measured.
process.env.INKVEIL_TEST_HELPER ??= resolve("build/inkveil-test-helper");
const pasteBytes = Number(process.env.LARGE_PASTE_MIB ?? 3.9) * MIB;

// Installed in the page: a log of bridge messages, large JSON work and busy stretches, each at
// its epoch time in ms.
const PROBE = `
if (window.__probe) return true;
const log = (window.__probe = []);
const now = () => performance.timeOrigin + performance.now();
const mark = (what, extra = {}) => log.push({ at: now(), what, ...extra });
const handler = window.webkit.messageHandlers.inkveil;
const real = { postMessage: handler.postMessage.bind(handler) };
Object.defineProperty(handler, "postMessage", { configurable: true, value(message) {
    const text = typeof message === "string" ? message : JSON.stringify(message);
    const cmd = /"cmd":"([a-z_]+)"/.exec(text.slice(0, 40))?.[1] ?? "?";
    const sent = now();
    return real.postMessage(message).then((reply) => {
      const size = typeof reply === "string" ? reply.length : reply?.text?.length ?? 0;
      log.push({ at: sent, what: "bridge " + cmd, bytes: text.length, ms: now() - sent, replyBytes: size });
      return reply;
    });
  },
});
// Runs of many calls (the kit drawing its element caches, the page copying elements): each run
// is logged with its first call, its length and its number of calls.
const runs = {};
const counted = (kind) => {
  const t = now();
  const run = runs[kind];
  if (run && t - run.last < 50) {
    run.last = t;
    run.n++;
    return;
  }
  if (run && run.n >= 50) log.push({ at: run.first, what: kind + " x" + run.n, ms: run.last - run.first });
  runs[kind] = { first: t, last: t, n: 1 };
};
window.__probeFlush = () => {
  for (const [kind, run] of Object.entries(runs)) {
    if (run.n >= 50) log.push({ at: run.first, what: kind + " x" + run.n, ms: run.last - run.first });
    delete runs[kind];
  }
};
const drawImage = CanvasRenderingContext2D.prototype.drawImage;
CanvasRenderingContext2D.prototype.drawImage = function (...args) {
  if (this.canvas.classList.contains("static")) counted("element images drawn");
  return drawImage.apply(this, args);
};
for (const name of ["parse", "stringify"]) {
  const original = JSON[name];
  JSON[name] = function (...args) {
    const t = now();
    const out = original.apply(JSON, args);
    const bytes = name === "parse" ? args[0]?.length : out?.length;
    if (bytes > 1e6) log.push({ at: t, what: "JSON." + name, bytes, ms: now() - t });
    else if (bytes > 500) counted("element JSON." + name);
    return out;
  };
}
addEventListener("paste", (e) => mark(e.isTrusted ? "paste (engine)" : "paste handed to the kit"), true);
window.__probeBusy = document.querySelector("[data-testid=tutorial-canvas]")?.getAttribute("aria-busy");
new MutationObserver(() => {
  const busy = document.querySelector("[data-testid=tutorial-canvas]")?.getAttribute("aria-busy");
  if (busy !== window.__probeBusy) mark("canvas busy " + busy);
  window.__probeBusy = busy;
}).observe(document.body, { subtree: true, attributes: true, attributeFilter: ["aria-busy"], childList: true });
let last = now();
const beat = () => {
  const t = now();
  if (t - last > 60) log.push({ at: last, what: "busy", ms: t - last });
  last = t;
  setTimeout(beat, 10);
};
beat();
return true;`;

const takeLog = (app) => app.eval("main", "window.__probeFlush(); return window.__probe.splice(0);");

function timeline(log, t0, until) {
  return log
    .filter((e) => e.at >= t0 - 5 && e.at <= until + 5)
    .sort((a, b) => a.at - b.at)
    .map((e) => {
      const size = e.bytes ? ` ${(e.bytes / MIB).toFixed(2)} MiB` : "";
      const reply = e.replyBytes > 1000 ? `, reply ${(e.replyBytes / MIB).toFixed(2)} MiB` : "";
      const ms = e.ms !== undefined ? ` ${e.ms.toFixed(0)} ms` : "";
      return `    +${((e.at - t0) / 1000).toFixed(3)} s ${e.what}${size}${reply}${ms}`;
    })
    .join("\n");
}

function memoryOf(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  const field = (name) => Number(text.match(new RegExp(`^${name}:\\s+(\\d+) kB`, "m"))[1]) / 1024;
  const hwm = Number(readFileSync(`/proc/${pid}/status`, "utf8").match(/^VmHWM:\s+(\d+) kB/m)[1]) / 1024;
  return { rss: field("Rss"), pss: field("Pss"), hwm };
}

function webProcess(app) {
  const pid = descendants(app.process.pid).find((p) => {
    try {
      return readFileSync(`/proc/${p}/comm`, "utf8").startsWith("WebKitWebProces");
    } catch {
      return false;
    }
  });
  if (!pid) throw new Error("no web process");
  return pid;
}

async function focusOverlay(app) {
  const { xid } = await app.state("main");
  await run("xdotool", ["windowfocus", "--sync", String(xid)]);
}

// The clipboard owned by xclip, holding the file's text as UTF8_STRING, until stopped.
async function ownClipboard(file) {
  const xclip = spawn("xclip", ["-quiet", "-selection", "clipboard", "-i", file], { stdio: "ignore" });
  await waitFor("xclip holding the text", async () => {
    const { stdout } = await run("xclip", ["-o", "-selection", "clipboard", "-t", "TARGETS"]);
    return stdout.includes("UTF8_STRING");
  });
  return () => xclip.kill();
}

async function pasteRun(bin, scratch) {
  process.env.INKVEIL_BIN = bin;
  const elements = squiggles({ bytes: pasteBytes, prefix: "p" });
  const file = join(scratch, "clipboard.json");
  writeFileSync(file, clipboardText(elements));
  const app = await App.start();
  const stopClipboard = await ownClipboard(file);
  try {
    await skipTour(app);
    await focusOverlay(app);
    await app.eval("main", PROBE);
    await run("xdotool", ["mousemove", "830", "440"]);
    await run("xdotool", ["mousemove", "831", "441"]);
    const t0 = Date.now();
    await run("xdotool", ["key", "ctrl+v"]);
    await waitFor("the pasted elements in the database", async () =>
      (await storedElementCount(run, app.databasePath)) >= elements.length, { interval: 50, timeout: 120_000 });
    const stored = Date.now();
    await new Promise((r) => setTimeout(r, 1500));
    const log = await takeLog(app);
    return {
      bytes: readFileSync(file).length,
      elements: elements.length,
      seconds: (stored - t0) / 1000,
      detail: timeline(log, t0, stored),
    };
  } finally {
    stopClipboard();
    await app.dispose();
  }
}

// A 6.3 MB drawing handed to the canvas as the kit's paste event, in the page, without the
// clipboard.
async function syntheticPasteRun(bin) {
  process.env.INKVEIL_BIN = bin;
  const elements = squiggles({ bytes: 6.3e6, prefix: "q" });
  const app = await App.start();
  try {
    await skipTour(app);
    await focusOverlay(app);
    await app.eval("main", PROBE);
    await run("xdotool", ["mousemove", "830", "440"]);
    await run("xdotool", ["mousemove", "831", "441"]);
    await app.eval("main", `window.__pasteText = ${JSON.stringify(clipboardText(elements))}; return null;`);
    const t0 = await app.eval(
      "main",
      `const data = new DataTransfer();
       data.setData("text/plain", window.__pasteText);
       const t = performance.timeOrigin + performance.now();
       setTimeout(() => document.dispatchEvent(new ClipboardEvent("paste", { bubbles: true, cancelable: true, clipboardData: data })), 0);
       return t;`,
    );
    await waitFor("the pasted elements in the database", async () =>
      (await storedElementCount(run, app.databasePath)) >= elements.length, { interval: 50, timeout: 120_000 });
    const stored = Date.now();
    await new Promise((r) => setTimeout(r, 1500));
    const log = await takeLog(app);
    return { elements: elements.length, seconds: (stored - t0) / 1000, detail: timeline(log, t0, stored) };
  } finally {
    await app.dispose();
  }
}

// Stores the large page in a chat of its own through the app's bridge; answers the data folder.
async function seedLargePage(bin) {
  process.env.INKVEIL_BIN = bin;
  const elements = squiggles({ bytes: 5 * MIB, prefix: "o" });
  const text = JSON.stringify(pageRecord("large-page", "Large", elements));
  const app = await App.start();
  app.ownsData = false;
  try {
    await skipTour(app);
    const saved = await app.invoke("main", "save_page", {
      chatId: "large-chat",
      page: text,
      chatTitle: "Large drawing",
      chatTimestamp: Date.now(),
    });
    if (!saved.ok) throw new Error(saved.error);
  } finally {
    await app.stop();
  }
  return { dataHome: app.dataHome, bytes: text.length, strokes: elements.length };
}

// The strokes on screen: the first and the last rows of the grid both show the strokes' colour.
async function drawn() {
  const band = (y) => screenPixels({ x: GRID.x, y, width: GRID.width, height: 24 });
  const [top, bottom] = await Promise.all([band(GRID.y), band(GRID.y + GRID.height - 30)]);
  return strokePixels(top) > 300 && strokePixels(bottom) > 300;
}

async function openRun(bin, dataHome) {
  process.env.INKVEIL_BIN = bin;
  const app = await App.start({ dataHome });
  app.ownsData = false;
  try {
    await waitFor("the canvas", () =>
      app.eval("main", "return !!document.querySelector('[data-testid=tutorial-canvas][aria-busy=false] .excalidraw canvas')"),
    );
    if (await drawn()) throw new Error("the large page is shown at start");
    await app.eval("main", PROBE);
    await app.eval("main", `document.querySelector("[data-testid=sidebar-toggle-button]").click(); return null;`);
    await waitFor(
      "the large chat listed",
      () => app.eval("main", `return !!document.querySelector("[data-testid=sidebar-chats] li:nth-child(2)")`),
      { timeout: 120_000 },
    );
    const at = await restingCentreOf(app, "[data-testid=sidebar-chats] li:nth-child(2)");
    const title = await app.eval("main", `return document.querySelector("[data-testid=sidebar-chats] li:nth-child(2)").textContent`);
    if (!title.includes("Large drawing")) throw new Error(`the second chat is ${title}`);
    await new Promise((r) => setTimeout(r, 2000));
    const pid = webProcess(app);
    const before = memoryOf(pid);
    await run("xdotool", ["mousemove", String(at[0]), String(at[1])]);
    const t0 = Date.now();
    await run("xdotool", ["click", "1"]);
    await waitFor("the large page on screen", drawn, { interval: 50, timeout: 300_000 });
    const shown = Date.now();
    await new Promise((r) => setTimeout(r, 3000));
    const after = memoryOf(pid);
    const log = await takeLog(app);
    return { seconds: (shown - t0) / 1000, before, after, detail: timeline(log, t0, shown) };
  } finally {
    await app.stop();
  }
}

const scratch = mkdtempSync(join(tmpdir(), "inkveil-bench-large-"));
const results = new Map(bins.map(({ name }) => [name, { paste: [], open: [] }]));
const mib = (v) => v.toFixed(0);
try {
  const seeded = await seedLargePage(bins[0].bin);
  console.log(`large page: ${(seeded.bytes / MIB).toFixed(2)} MiB, ${seeded.strokes} strokes; ${await uptime()}`);
  for (let round = 0; round < rounds; round++) {
    for (let i = 0; i < bins.length; i++) {
      const { name, bin } = bins[(i + round) % bins.length];
      if (only !== "open") {
      const paste = await pasteRun(bin, scratch);
      results.get(name).paste.push(paste.seconds);
      console.log(
        `round ${round} ${name}: paste of ${(paste.bytes / MIB).toFixed(2)} MiB (${paste.elements} strokes) ` +
          `in the database after ${paste.seconds.toFixed(2)} s (target ${PASTE_TARGET_S}); ${await uptime()}\n${paste.detail}`,
      );
      if (process.env.LARGE_SYNTHETIC_PASTE === "1") {
        const synthetic = await syntheticPasteRun(bin);
        console.log(
          `round ${round} ${name}: 6.3 MB paste event (${synthetic.elements} strokes) in the database after ` +
            `${synthetic.seconds.toFixed(2)} s; ${await uptime()}\n${synthetic.detail}`,
        );
      }
      }
      if (only === "paste") continue;
      const open = await openRun(bin, seeded.dataHome);
      results.get(name).open.push(open);
      console.log(
        `round ${round} ${name}: 5 MiB page drawn ${open.seconds.toFixed(2)} s after the click (target ${OPEN_TARGET_S}); ` +
          `web process RSS ${mib(open.before.rss)} → ${mib(open.after.rss)} MiB (peak ${mib(open.after.hwm)}), ` +
          `PSS ${mib(open.before.pss)} → ${mib(open.after.pss)} MiB (+${mib(open.after.pss - open.before.pss)}, ` +
          `target +${OPEN_MEMORY_TARGET_MIB}); ${await uptime()}\n${open.detail}`,
      );
    }
  }
  rmSync(seeded.dataHome, { recursive: true, force: true });
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
for (const [name, { paste, open }] of results) {
  console.log(
    `${name}: paste stored ${paste.map((s) => s.toFixed(2)).join("/")} s; ` +
      `page drawn ${open.map((o) => o.seconds.toFixed(2)).join("/")} s, ` +
      `PSS +${open.map((o) => mib(o.after.pss - o.before.pss)).join("/")} MiB, ` +
      `RSS +${open.map((o) => mib(o.after.rss - o.before.rss)).join("/")} MiB`,
  );
  const suffix = bins.length > 1 ? `_${name}` : "";
  summarize(`large_paste_stored_s${suffix}`, median(paste), { target: PASTE_TARGET_S, unit: "s" });
  summarize(`large_page_drawn_s${suffix}`, median(open.map((o) => o.seconds)), { target: OPEN_TARGET_S, unit: "s" });
  summarize(`large_page_pss_growth_mib${suffix}`, median(open.map((o) => o.after.pss - o.before.pss)), {
    target: OPEN_MEMORY_TARGET_MIB,
    unit: "MiB",
  });
  if (median(paste) > PASTE_TARGET_S || median(open.map((o) => o.seconds)) > OPEN_TARGET_S) process.exitCode = 1;
}
