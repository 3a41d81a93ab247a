// Cold start → overlay page loaded and → canvas ready for the pen (medians of several starts),
// and the proportional set size of each of the app's processes once the four windows sit idle.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createConnection } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, waitFor } from "../tests/e2e/support/app.mjs";
import { median, uptime } from "./overlay.mjs";
import { descendants } from "./process-tree.mjs";

process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const runs = Number(process.env.BENCH_RUNS ?? 7);

function ask(socketPath, message) {
  return new Promise((resolvePromise, reject) => {
    const socket = createConnection(socketPath, () => socket.write(JSON.stringify(message) + "\n"));
    let data = "";
    socket.setEncoding("utf8");
    socket.on("data", (chunk) => {
      data += chunk;
      if (data.includes("\n")) {
        socket.destroy();
        resolvePromise(JSON.parse(data));
      }
    });
    socket.on("error", reject);
  });
}

const DRAWABLE_TARGET_SECONDS = 0.8;
const PSS_TARGET_MIB = 300;
const CANVAS_DRAWABLE =
  "return !!document.querySelector('.excalidraw canvas.interactive') && !document.querySelector('[data-testid=loading-view]')";

// Seconds from spawn to the overlay page loaded and to its canvas ready for the pen.
async function timeToOverlayLoaded() {
  const dataHome = mkdtempSync(join(tmpdir(), "inkveil-bench-"));
  const socketPath = join(dataHome, "control.sock");
  const started = process.hrtime.bigint();
  const child = spawn(process.env.INKVEIL_BIN, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, INKVEIL_CONTROL_SOCKET: socketPath },
    stdio: "ignore",
  });
  const exited = new Promise((r) => child.on("exit", r));
  const since = () => Number(process.hrtime.bigint() - started) / 1e9;
  const probe = async (script) => {
    const r = await ask(socketPath, { op: "eval", window: "main", script });
    return r.ok && r.value === true;
  };
  await waitFor("the control socket", () => existsSync(socketPath), { interval: 2 });
  await waitFor(
    "the overlay page",
    () => probe("return document.readyState === 'complete' && !!document.getElementById('root')?.firstChild"),
    { interval: 5 },
  );
  const loaded = since();
  await waitFor("the canvas", () => probe(CANVAS_DRAWABLE), { interval: 5 });
  const drawable = since();
  child.kill("SIGTERM");
  await exited;
  rmSync(dataHome, { recursive: true, force: true });
  return { loaded, drawable };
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

const runsSeen = [];
await timeToOverlayLoaded(); // warms the file cache, as a user's second start would
for (let i = 0; i < runs; i++) runsSeen.push(await timeToOverlayLoaded());
const middle = (key) => median(runsSeen.map((r) => r[key]));
const list = (key) => runsSeen.map((r) => r[key].toFixed(3)).join(" ");
const loadStart = await uptime();

const app = await App.start();
await new Promise((r) => setTimeout(r, 3000)); // let the windows settle idle
const pids = descendants(app.process.pid);
const each = pids.map((pid) => ({ comm: commOf(pid), kib: pssKiB(pid) })).filter((p) => p.kib > 0);
const totalKiB = each.reduce((sum, p) => sum + p.kib, 0);
await app.dispose();
const loadPss = await uptime();

const drawable = middle("drawable");
const totalMiB = totalKiB / 1024;
console.log(`start_to_overlay_loaded_seconds_median ${middle("loaded").toFixed(3)} (runs: ${list("loaded")}; ${loadStart})`);
console.log(
  `start_to_drawable_seconds_median ${drawable.toFixed(3)} (runs: ${list("drawable")}; ${loadStart}; ` +
    `target ${DRAWABLE_TARGET_SECONDS})`,
);
console.log(
  `idle_pss_mib ${totalMiB.toFixed(1)} (four windows; ` +
    `${each.map((p) => `${p.comm} ${(p.kib / 1024).toFixed(1)}`).join(", ")}; ${loadPss}; target ${PSS_TARGET_MIB})`,
);
if (drawable > DRAWABLE_TARGET_SECONDS || totalMiB > PSS_TARGET_MIB) process.exitCode = 1;
