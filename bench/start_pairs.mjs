// Start-up compared side by side: builds or settings started in turn, the order rotated each
// round, each timed from spawn to the overlay's first view and to its canvas ready for the pen,
// with the moment the page's navigation began. On a shared machine only figures taken in the same
// run mean anything against each other. Not part of `make bench`.
//   START_VARIANTS='{"before":{"BIN":"/tmp/inkveil.old"},"after":{}}' START_ROUNDS=12 \
//   INKVEIL_XVFB_SIZE=1920x1080x24 scripts/with-display.sh scripts/with-node.sh node bench/start_pairs.mjs
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { connect, waitFor } from "../tests/e2e/support/app.mjs";
import { median } from "./overlay.mjs";

const defaultBin = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const variants = Object.entries(JSON.parse(process.env.START_VARIANTS ?? '{"now":{}}'));
const rounds = Number(process.env.START_ROUNDS ?? 8);
const PROBE = `return {
  root: !!document.getElementById('root')?.firstChild,
  drawable: !!document.querySelector('.excalidraw canvas.interactive') &&
    !document.querySelector('[data-testid=loading-view]'),
  navigation: performance.timeOrigin,
}`;

// Milliseconds from spawn to the page's navigation, its first view and its drawable canvas.
async function startOnce({ BIN, ...env }) {
  const dataHome = mkdtempSync(join(tmpdir(), "inkveil-start-"));
  const socketPath = join(dataHome, "control.sock");
  const spawned = Date.now();
  const child = spawn(BIN ?? defaultBin, [], {
    env: { ...process.env, ...env, XDG_DATA_HOME: dataHome, INKVEIL_CONTROL_SOCKET: socketPath },
    stdio: "ignore",
  });
  const exited = new Promise((r) => child.on("exit", r));
  try {
    await waitFor("the control socket", () => existsSync(socketPath), { interval: 2 });
    const control = await waitFor("a control connection", () => connect(socketPath));
    const seen = {};
    await waitFor(
      "the canvas",
      async () => {
        const r = await control.request({ op: "eval", window: "main", script: PROBE });
        if (!r.ok) return false;
        const at = Date.now() - spawned;
        if (r.value.root) seen.root ??= at;
        seen.navigation ??= r.value.navigation - spawned;
        return r.value.drawable && (seen.drawable = at);
      },
      { interval: 5 },
    );
    control.close();
    return seen;
  } finally {
    child.kill("SIGTERM");
    await exited;
    rmSync(dataHome, { recursive: true, force: true });
  }
}

const results = new Map(variants.map(([name]) => [name, []]));
await startOnce(variants[0][1]); // warms the file cache, as a user's second start would
for (let round = 0; round < rounds; round++) {
  for (let i = 0; i < variants.length; i++) {
    const [name, env] = variants[(i + round) % variants.length];
    results.get(name).push(await startOnce(env));
  }
}
for (const [name, runs] of results) {
  const middle = (key) => median(runs.map((r) => r[key])).toFixed(0);
  console.log(
    `${name}: navigation ${middle("navigation")} ms, first view ${middle("root")} ms, ` +
      `drawable ${middle("drawable")} ms (medians of ${runs.length}; drawable: ` +
      `${runs.map((r) => r.drawable).join(" ")})`,
  );
}
