// Cold start → overlay page loaded and → canvas ready for the pen (medians of several starts),
// and the proportional set size of each of the app's processes once the four windows sit idle.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { App, connect, waitFor } from "../tests/e2e/support/app.mjs";
import { median, uptime } from "./overlay.mjs";
import { descendants } from "./process-tree.mjs";
import { summarize } from "./summary.mjs";

const DRAWABLE_TARGET_SECONDS = 0.8;
const PSS_TARGET_MIB = 300;
// Ready for the pen: the kit has taken the page, so its canvas is no longer inert.
export const CANVAS_READY_SELECTOR =
  "[data-testid='tutorial-canvas'][aria-busy='false'] .excalidraw canvas.interactive";
const PROBE = `return {
  loaded: document.readyState === 'complete' && !!document.getElementById('root')?.firstChild,
  drawable: !!document.querySelector(${JSON.stringify(CANVAS_READY_SELECTOR)}),
  navigation: performance.timeOrigin,
}`;

// Seconds from spawn to the page's navigation, to the overlay page loaded and to its canvas ready
// for the pen. BIN: another build than INKVEIL_BIN; the rest goes into the app's environment.
export async function timeStart({ BIN, ...env } = {}) {
  const dataHome = mkdtempSync(join(tmpdir(), "inkveil-bench-"));
  const socketPath = join(dataHome, "control.sock");
  const spawned = Date.now();
  const child = spawn(BIN ?? resolve(process.env.INKVEIL_BIN ?? "build/inkveil"), [], {
    env: { ...process.env, ...env, XDG_DATA_HOME: dataHome, INKVEIL_CONTROL_SOCKET: socketPath },
    stdio: "ignore",
  });
  const exited = new Promise((r) => child.on("exit", r));
  try {
    await waitFor("the control socket", () => existsSync(socketPath), { interval: 2 });
    const control = await waitFor("a control connection", () => connect(socketPath));
    const seen = {};
    try {
      await waitFor(
        "the canvas",
        async () => {
          const r = await control.request({ op: "eval", window: "main", script: PROBE });
          if (!r.ok) return false;
          const at = (Date.now() - spawned) / 1000;
          seen.navigation ??= (r.value.navigation - spawned) / 1000;
          if (r.value.loaded) seen.loaded ??= at;
          if (r.value.drawable) seen.drawable = at;
          return r.value.drawable;
        },
        { interval: 5 },
      );
    } finally {
      control.close();
    }
    return seen;
  } finally {
    child.kill("SIGTERM");
    await exited;
    rmSync(dataHome, { recursive: true, force: true });
  }
}

function pssKiB(pid) {
  try {
    const m = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m);
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

function commOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
  const runs = Number(process.env.BENCH_RUNS ?? 7);
  const runsSeen = [];
  await timeStart(); // warms the file cache, as a user's second start would
  for (let i = 0; i < runs; i++) runsSeen.push(await timeStart());
  const middle = (key) => median(runsSeen.map((r) => r[key]));
  const list = (key) => runsSeen.map((r) => r[key].toFixed(3)).join(" ");
  const loadStart = await uptime();

  // As after a start: the small windows' pages load on first use. Then with all four loaded, as
  // once the ring, the disc and a countdown have been used.
  const app = await App.start({ lazyPages: true });
  const settledPss = async () => {
    await new Promise((r) => setTimeout(r, 3000)); // let the windows settle idle
    const pids = descendants(app.process.pid);
    const each = pids.map((pid) => ({ comm: commOf(pid), kib: pssKiB(pid) })).filter((p) => p.kib > 0);
    return { each, totalKiB: each.reduce((sum, p) => sum + p.kib, 0) };
  };
  const { each, totalKiB } = await settledPss();
  await app.loadSmallPages();
  const all = await settledPss();
  await app.dispose();
  const loadPss = await uptime();

  const drawable = middle("drawable");
  const totalMiB = totalKiB / 1024;
  // Where start-up goes: before navigation the app and the engine's processes start; after it,
  // the page's one script thread runs the workspace and the canvas kit.
  console.log(`start_to_navigation_seconds_median ${middle("navigation").toFixed(3)} (runs: ${list("navigation")}; information)`);
  console.log(`start_to_overlay_loaded_seconds_median ${middle("loaded").toFixed(3)} (runs: ${list("loaded")}; ${loadStart})`);
  console.log(
    `start_to_drawable_seconds_median ${drawable.toFixed(3)} (runs: ${list("drawable")}; ${loadStart}; ` +
      `target ${DRAWABLE_TARGET_SECONDS})`,
  );
  console.log(
    `idle_pss_mib ${totalMiB.toFixed(1)} (four windows, the overlay's page loaded; ` +
      `${each.map((p) => `${p.comm} ${(p.kib / 1024).toFixed(1)}`).join(", ")}; ${loadPss}; target ${PSS_TARGET_MIB})`,
  );
  console.log(
    `idle_pss_all_pages_mib ${(all.totalKiB / 1024).toFixed(1)} (four windows, all pages loaded; ` +
      `${all.each.map((p) => `${p.comm} ${(p.kib / 1024).toFixed(1)}`).join(", ")}; information)`,
  );
  summarize("start_to_drawable_seconds_median", drawable, { target: DRAWABLE_TARGET_SECONDS, unit: "s" });
  summarize("idle_pss_mib", totalMiB, { target: PSS_TARGET_MIB, unit: "MiB" });
  summarize("idle_pss_all_pages_mib", all.totalKiB / 1024, { unit: "MiB" });
  if (drawable > DRAWABLE_TARGET_SECONDS || totalMiB > PSS_TARGET_MIB) process.exitCode = 1;
}
