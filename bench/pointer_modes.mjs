// What the pointer modes cost: how often the screen is painted while a mode is on and the pointer
// moves as a device moves it (XTest relative motion, 100 steps a second; the root window's damage
// reports, which the compositing manager paints each frame onto), and the CPU of the whole app
// while the pointer rests with each mode on. The overlay is hidden: the modes work over whatever
// is on screen.
import { resolve } from "node:path";
import { App, run, skipTour, waitFor } from "../tests/e2e/support/app.mjs";
import { helperPath } from "../tests/e2e/support/desktop.mjs";
import { cpuOfTree } from "./process-tree.mjs";
import { summarize } from "./summary.mjs";

process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const FRAME_TARGET_MS = 20;
const IDLE_TARGET_PERCENT = 0.5;
const IDLE_SECONDS = 20;
// The badge gone, the trail faded, the loop back at rest.
const SETTLE_MS = 2500;
const MOVES = 300;
const MOVE_INTERVAL_MS = 10;
const STEP_PX = 3;
const MODES = ["laser", "spotlight", "magnifier"];

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const clockTicks = Number((await run("getconf", ["CLK_TCK"])).stdout.trim());

async function idleCpu(app, seconds) {
  const before = cpuOfTree(app.process.pid);
  const started = process.hrtime.bigint();
  await pause(seconds * 1000);
  const after = cpuOfTree(app.process.pid);
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  let ticks = 0;
  for (const [pid, { ticks: now }] of after)
    ticks += now - (before.get(pid)?.ticks ?? 0);
  return (100 * ticks) / clockTicks / elapsed;
}

async function setMode(app, mode) {
  const answer = await app.invoke("main", "set_pointer_mode", { mode });
  if (!answer.ok) throw new Error(`${mode}: ${answer.error}`);
}

const app = await App.start();
const figures = {};
let offIdle;
try {
  await skipTour(app);
  await app.invoke("main", "toggle_window_visibility");
  await waitFor(
    "overlay hidden",
    async () => !(await app.state("main")).mapped,
  );
  // The same app with every mode off, beside which the modes' own cost shows.
  await run("xdotool", ["mousemove", "800", "500"]);
  await pause(SETTLE_MS);
  offIdle = await idleCpu(app, IDLE_SECONDS);
  for (const mode of MODES) {
    await run("xdotool", ["mousemove", "800", "500"]);
    await setMode(app, mode);
    await pause(SETTLE_MS);
    const { stdout } = await run(helperPath(), [
      "screen-frames",
      String(MOVES),
      String(MOVE_INTERVAL_MS),
      String(STEP_PX),
    ]);
    const frames = JSON.parse(stdout.trim().split("\n").at(-1));
    await pause(SETTLE_MS);
    const idle = await idleCpu(app, IDLE_SECONDS);
    figures[mode] = { frames, idle };
    await setMode(app, "off");
  }
} finally {
  await app.dispose();
}

for (const mode of MODES) {
  const { frames, idle } = figures[mode];
  console.log(
    `pointer_${mode}_frame_interval_median_ms ${frames.median_ms.toFixed(1)} (p95 ` +
      `${frames.p95_ms.toFixed(1)}, ${frames.frames} frames in ${frames.seconds.toFixed(1)} s; ` +
      `${STEP_PX} px every ${MOVE_INTERVAL_MS} ms; target ${FRAME_TARGET_MS})`,
  );
  console.log(
    `pointer_${mode}_idle_cpu_percent ${idle.toFixed(3)} (pointer resting ${IDLE_SECONDS} s, ` +
      `whole app; every mode off: ${offIdle.toFixed(3)}; target ${IDLE_TARGET_PERCENT})`,
  );
  summarize(`pointer_${mode}_frame_interval_median_ms`, frames.median_ms, {
    target: FRAME_TARGET_MS,
    unit: "ms",
  });
  summarize(`pointer_${mode}_idle_cpu_percent`, idle, {
    target: IDLE_TARGET_PERCENT,
    unit: "%",
  });
  if (!(frames.median_ms <= FRAME_TARGET_MS) || !(idle <= IDLE_TARGET_PERCENT))
    process.exitCode = 1;
}
