// How fast hostile bridge messages are refused and how long they hold up the app's main loop:
// a message nested 100 000 deep from the overlay, and 50 MB of text for a small command from the
// toast page, both posted straight to the handler (past the page's bridge). Targets for the deep
// one: refused within 1 s; the main loop's longest busy stretch meanwhile (not counting time its
// thread waited for a CPU) at most 10 ms, beside the same window idle. The 50 MB one has no
// target: the engine copies the text into the main loop before the app can refuse it by its
// length, which is why the page's bridge refuses such text before posting it.
import { resolve } from "node:path";
import { App, skipTour } from "../tests/e2e/support/app.mjs";
import { summarize } from "./summary.mjs";

process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const REFUSED_WITHIN_MS = 1000;
const LOOP_TARGET_MS = 10;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

const MESSAGES = {
  deep: {
    target: true,
    window: "main",
    text: `'{"cmd":"get_timer_status","args":{"a":' + "[".repeat(100000) + "]".repeat(100000) + '}}'`,
  },
  huge: {
    target: false,
    window: "timer-toast",
    text: `'{"cmd":"shell:event.listen","args":{"event":"' + "x".repeat(50 * 1024 * 1024) + '"}}'`,
  },
};

async function loopWorst(app, reset) {
  const answer = await app.control.request({ op: "loop", reset });
  if (!answer.ok) throw new Error(answer.error);
  return { busy: answer.worst_busy_ms, wall: answer.worst_busy_wall_ms };
}

// Builds the text first, then times the post until its refusal, in the page.
async function refuse(app, { window, text }) {
  await app.eval(window, `window.__hostile = ${text}; return null;`);
  await loopWorst(app, true);
  const answer = await app.eval(
    window,
    `const start = performance.now();
     let error = null;
     try { await window.webkit.messageHandlers.inkveil.postMessage(window.__hostile); }
     catch (e) { error = String(e && e.message || e); }
     delete window.__hostile;
     return { ms: performance.now() - start, error };`,
  );
  if (!answer.error) throw new Error(`${window}: the message was taken`);
  return { ...answer, loop: await loopWorst(app, true) };
}

const app = await App.start();
await skipTour(app);
const results = { deep: [], huge: [] };
const idle = [];
try {
  for (let run = 0; run < RUNS; run++) {
    for (const [name, message] of Object.entries(MESSAGES)) results[name].push(await refuse(app, message));
    await loopWorst(app, true);
    await app.eval("main", "await new Promise((r) => setTimeout(r, 300)); return null;");
    idle.push(await loopWorst(app, true));
  }
} finally {
  await app.dispose();
}

const fixed = (values) => values.map((v) => v.toFixed(1)).join(" ");
for (const [name, runs] of Object.entries(results)) {
  const worstMs = Math.max(...runs.map((r) => r.ms));
  const worstLoop = Math.max(...runs.map((r) => r.loop.busy));
  console.log(
    `hostile_${name}_refused_ms ${worstMs.toFixed(1)} (runs: ${fixed(runs.map((r) => r.ms))}; ` +
      (MESSAGES[name].target ? `target ${REFUSED_WITHIN_MS})` : "no target)") + ` main_loop_worst_busy_ms ${worstLoop.toFixed(1)} (runs: ` +
      `${fixed(runs.map((r) => r.loop.busy))}; wall clock: ${fixed(runs.map((r) => r.loop.wall))}; ` +
      `idle: ${fixed(idle.map((r) => r.busy))}; ` +
      (MESSAGES[name].target ? `target ${LOOP_TARGET_MS})` : "no target)") +
      ` error: ${runs[0].error.slice(0, 90)}`,
  );
  const missed = worstMs > REFUSED_WITHIN_MS || worstLoop > LOOP_TARGET_MS;
  const target = MESSAGES[name].target;
  summarize(`hostile_${name}_refused_ms`, worstMs, { target: target ? REFUSED_WITHIN_MS : undefined, unit: "ms" });
  summarize(`hostile_${name}_main_loop_worst_busy_ms`, worstLoop, {
    target: target ? LOOP_TARGET_MS : undefined,
    unit: "ms",
  });
  if (MESSAGES[name].target && missed) process.exitCode = 1;
}
