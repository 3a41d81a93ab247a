// Cold start → overlay page loaded (median of several starts), and the proportional set size of
// the app with all its processes once the four windows sit idle.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createConnection } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, waitFor } from "../tests/e2e/support/app.mjs";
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

async function timeToOverlayLoaded() {
  const dataHome = mkdtempSync(join(tmpdir(), "inkveil-bench-"));
  const socketPath = join(dataHome, "control.sock");
  const started = process.hrtime.bigint();
  const child = spawn(process.env.INKVEIL_BIN, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, INKVEIL_CONTROL_SOCKET: socketPath },
    stdio: "ignore",
  });
  const exited = new Promise((r) => child.on("exit", r));
  await waitFor("the control socket", () => existsSync(socketPath), { interval: 2 });
  await waitFor(
    "the overlay page",
    async () => {
      const r = await ask(socketPath, {
        op: "eval",
        window: "main",
        script: "return document.readyState === 'complete' && !!document.getElementById('root')?.firstChild",
      });
      return r.ok && r.value === true;
    },
    { interval: 5 },
  );
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  child.kill("SIGTERM");
  await exited;
  rmSync(dataHome, { recursive: true, force: true });
  return seconds;
}

function pssKiB(pid) {
  try {
    const m = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m);
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

const times = [];
await timeToOverlayLoaded(); // warms the file cache, as a user's second start would
for (let i = 0; i < runs; i++) times.push(await timeToOverlayLoaded());
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];

const app = await App.start();
await new Promise((r) => setTimeout(r, 3000)); // let the windows settle idle
const pids = descendants(app.process.pid);
const totalKiB = pids.reduce((sum, pid) => sum + pssKiB(pid), 0);
await app.dispose();

console.log(`start_to_overlay_loaded_seconds_median ${median.toFixed(3)} (runs: ${times.map((t) => t.toFixed(3)).join(" ")})`);
console.log(`idle_pss_mib ${(totalKiB / 1024).toFixed(1)} (processes: ${pids.length})`);
