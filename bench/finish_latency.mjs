// How long the app's main loop is held up while a countdown ends, with a notification daemon
// that never answers. The control channel reports the loop's longest stretch without polling
// (dispatching timers, signals, I/O): the longest any input or redraw had to wait. Target: none
// above 50 ms, not counting time the loop's thread spent waiting for a CPU (on a busy machine that
// is the machine's, not the app's; the wall-clock figure is printed beside it). Runs on a session
// bus of its own (bench/run.sh), where the silent daemon can own the notification service's name.
import { resolve } from "node:path";
import { App, skipTour, waitFor } from "../tests/e2e/support/app.mjs";
import { startSilentNotifications } from "../tests/e2e/support/desktop.mjs";
import { summarize } from "./summary.mjs";

process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
const TARGET_MS = 50;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const COUNTDOWN_SECONDS = 1;
// The heartbeat (2 s), the sound, the toast and its page, and the notification still pending.
const WATCH_AFTER_FINISH_MS = 4000;
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

async function worstBusy(app, { reset }) {
  const answer = await app.control.request({ op: "loop", reset });
  if (!answer.ok) throw new Error(answer.error);
  return { busy: answer.worst_busy_ms, wall: answer.worst_busy_wall_ms };
}

const daemon = await startSilentNotifications();
const app = await App.start();
// The first-run tour dims and repaints the whole screen while the finish would be measured.
await skipTour(app);
const idle = [];
const finish = [];
try {
  for (let run = 1; run <= RUNS; run++) {
    await worstBusy(app, { reset: true });
    await pause(COUNTDOWN_SECONDS * 1000 + WATCH_AFTER_FINISH_MS);
    idle.push(await worstBusy(app, { reset: true }));

    const answer = await app.invoke("main", "start_timer", { seconds: COUNTDOWN_SECONDS });
    if (!answer.ok) throw new Error(`start_timer: ${answer.error}`);
    // Only the daemon is watched meanwhile: the window-state request makes X round trips on
    // the main loop, which would be counted against the finish.
    await daemon.next((line) => line.notify >= run, "the notification call to reach the daemon");
    await pause(WATCH_AFTER_FINISH_MS);
    finish.push(await worstBusy(app, { reset: true }));
    if (!(await app.state("timer-toast")).mapped) throw new Error(`the toast did not show (run ${run})`);
    // As the presenter does, so the page's own auto-dismiss is cancelled with it.
    await app.eval(
      "timer-toast",
      `document.querySelector("[data-testid=timer-finished-toast-dismiss]").click(); return null;`,
    );
    await waitFor("the toast to hide", async () => !(await app.state("timer-toast")).mapped);
  }
} finally {
  await app.dispose();
  await daemon.stop();
}

const list = (values, key) => values.map((v) => v[key].toFixed(1)).join(" ");
const worst = Math.max(...finish.map((f) => f.busy));
console.log(
  `finish_main_loop_worst_busy_ms ${worst.toFixed(1)} (runs: ${list(finish, "busy")}; wall clock: ` +
    `${list(finish, "wall")}; same time idle: ${list(idle, "busy")}; target ${TARGET_MS}; ` +
    `notification daemon never answers)`,
);
summarize("finish_main_loop_worst_busy_ms", worst, { target: TARGET_MS, unit: "ms" });
if (worst > TARGET_MS) process.exitCode = 1;
