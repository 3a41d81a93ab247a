// What the cursor highlights cost: the CPU of the whole app (every process of it) while both
// highlights are on and the pointer rests, beside the same app with both off; and how long the
// ring takes to catch up with a pointer moved as a device moves it (XTest relative motion, 100
// steps a second), measured by the test helper from the ring window's ConfigureNotify events.
import { resolve } from "node:path";
import { App, run, skipTour, waitFor } from "../tests/e2e/support/app.mjs";
import { helperPath } from "../tests/e2e/support/desktop.mjs";
import { cpuOfTree } from "./process-tree.mjs";
import { summarize } from "./summary.mjs";

process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const IDLE_TARGET_PERCENT = 0.2;
const IDLE_SECONDS = 30;
const IDLE_OFF_SECONDS = 10;
// Pages loaded, windows mapped, the follower back at rest: what is left is the idle cost.
const SETTLE_MS = 5000;
const LATENCY_TARGET_MS = 20;
const FIRST_SHOW_TARGET_MS = 150;
const MOVES = 300;
const MOVE_INTERVAL_MS = 10;
// Below the pointer acceleration threshold (4), so each step moves the pointer by exactly this.
const STEP_PX = 2;

const RING = "cursor-highlight";
const CIRCLE = "cursor-circle-highlight";
const HALF = { [RING]: 55, [CIRCLE]: 29 };
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const clockTicks = Number((await run("getconf", ["CLK_TCK"])).stdout.trim());

// The app's CPU over `seconds` of leaving it alone, in percent of one core, with each process's.
async function idleCpu(app, seconds) {
  const before = cpuOfTree(app.process.pid);
  const started = process.hrtime.bigint();
  await pause(seconds * 1000);
  const after = cpuOfTree(app.process.pid);
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const percent = (ticks) => (100 * ticks) / clockTicks / elapsed;
  const processes = [...after].map(([pid, { comm, ticks }]) => ({
    pid,
    comm,
    percent: percent(ticks - (before.get(pid)?.ticks ?? 0)),
  }));
  const total = processes.reduce((sum, p) => sum + p.percent, 0);
  const breakdown = processes.map((p) => `${p.comm} ${p.percent.toFixed(2)}`).join(", ");
  return { total, breakdown, elapsed };
}

async function waitForCentred(app, label, [x, y]) {
  const expected = [x - HALF[label], y - HALF[label]];
  return waitFor(`the ${label} centred on ${x},${y}`, async () => {
    const s = await app.state(label);
    if (s.mapped && s.x === expected[0] && s.y === expected[1]) return s;
    throw new Error(s.mapped ? `at ${s.x},${s.y}` : "not mapped");
  });
}

async function toggle(app, command) {
  const answer = await app.invoke("main", command);
  if (!answer.ok) throw new Error(`${command}: ${answer.error}`);
}

// The ring's and the disc's pages load on their first show, as in the app.
const app = await App.start({ lazyPages: true });
let off;
let on;
let follow;
const firstShow = {};
try {
  await skipTour(app);
  const resting = [640, 400];
  await run("xdotool", ["mousemove", ...resting.map(String)]);
  await pause(SETTLE_MS);
  off = await idleCpu(app, IDLE_OFF_SECONDS);

  // From the command to the highlight drawn in its page, the page's load included.
  for (const [label, command, testId] of [
    [RING, "toggle_cursor_highlight", "cursor-ring-view"],
    [CIRCLE, "toggle_cursor_circle_highlight", "circle-highlight-view"],
  ]) {
    const asked = performance.now();
    await toggle(app, command);
    await waitFor(`the ${label} drawn`, () =>
      app.eval(label, `return !!document.querySelector('[data-testid=${testId}]')`),
    { interval: 5 });
    firstShow[label] = performance.now() - asked;
  }
  await waitForCentred(app, RING, resting);
  await waitForCentred(app, CIRCLE, resting);
  await pause(SETTLE_MS);
  on = await idleCpu(app, IDLE_SECONDS);

  // The ring alone, so that its moves are not competing with the circle's.
  await toggle(app, "toggle_cursor_circle_highlight");
  await waitFor("the circle hidden", async () => !(await app.state(CIRCLE)).mapped);
  const start = [200, 400];
  await run("xdotool", ["mousemove", ...start.map(String)]);
  const ring = await waitForCentred(app, RING, start);
  const { stdout } = await run(helperPath(), [
    "follow-latency", String(ring.xid), String(MOVES), String(MOVE_INTERVAL_MS), String(STEP_PX),
  ]);
  follow = JSON.parse(stdout.trim().split("\n").at(-1));
} finally {
  await app.dispose();
}

console.log(
  `highlights_idle_cpu_percent ${on.total.toFixed(3)} (both highlights on, pointer resting, ` +
    `${on.elapsed.toFixed(0)} s: ${on.breakdown}; both off, ${off.elapsed.toFixed(0)} s: ` +
    `${off.total.toFixed(3)} (${off.breakdown}); target ${IDLE_TARGET_PERCENT})`,
);
console.log(
  `highlight_follow_latency_median_ms ${follow.median_ms.toFixed(1)} ` +
    `(p95 ${follow.p95_ms.toFixed(1)}, max ${follow.max_ms.toFixed(1)}, ` +
    `moves lost ${follow.lost} of ${follow.moves}, window moves ${follow.window_moves}; ` +
    `${STEP_PX} px every ${MOVE_INTERVAL_MS} ms; target ${LATENCY_TARGET_MS} ms median, none lost)`,
);
console.log(
  `highlight_first_show_ms ring ${firstShow[RING].toFixed(0)}, disc ${firstShow[CIRCLE].toFixed(0)} ` +
    `(command to the highlight in its page, the page loaded on first show; target ${FIRST_SHOW_TARGET_MS})`,
);
summarize("highlights_idle_cpu_percent", on.total, { target: IDLE_TARGET_PERCENT, unit: "%" });
summarize("highlight_follow_latency_median_ms", follow.lost > 0 ? NaN : follow.median_ms, {
  target: LATENCY_TARGET_MS,
  unit: "ms",
});
summarize("highlight_first_show_ms", Math.max(firstShow[RING], firstShow[CIRCLE]), {
  target: FIRST_SHOW_TARGET_MS,
  unit: "ms",
});
if (on.total > IDLE_TARGET_PERCENT) process.exitCode = 1;
if (Math.max(firstShow[RING], firstShow[CIRCLE]) > FIRST_SHOW_TARGET_MS) process.exitCode = 1;
if (follow.median_ms > LATENCY_TARGET_MS || follow.lost > 0) process.exitCode = 1;
