// How smoothly ink follows the pen: the overlay page's animation-frame intervals while a
// scripted 150-step zig-zag stroke is drawn with the real pointer (xdotool, one step every
// 16 ms), with a check that the desktop still shows through the overlay beside the stroke; and,
// as the yardstick, the same page and stroke in Debian's chromium (headless, software
// rendering) at the same size.
import { pathToFileURL } from "node:url";
import { resolve } from "node:path";
import { App, redNear, run, skipTour, waitFor } from "../tests/e2e/support/app.mjs";
import { captureDesktop, compareScreen } from "../tests/e2e/support/screen-truth.mjs";
import { cpuByRole, strokeProcesses } from "./cpu_time.mjs";
import {
  colouredWindow,
  focusOverlay,
  median,
  pageClockOffset,
  quantile,
  seesThrough,
  uptime,
  watchPaints,
} from "./overlay.mjs";
import { summarize } from "./summary.mjs";

const MEDIAN_TARGET_MS = 20;
const P90_TARGET_MS = 33;
const STEPS = 150;
const STEP_MS = 16;
// The share of the overlay's pixels that may differ from the page's own render.
const SCREEN_TRUTH_MAX = 0.02;

// The zig-zag: left to right across the screen, turning every ten steps.
export function strokePoints(width, height) {
  const left = Math.round(width * 0.15);
  const span = Math.round(width * 0.7);
  const middle = Math.round(height * 0.45);
  const amplitude = Math.round(height * 0.15);
  const points = [];
  for (let i = 0; i <= STEPS; i++) {
    const phase = (i % 20) / 10; // 0..2
    const wave = phase <= 1 ? phase : 2 - phase;
    points.push([left + Math.round((span * i) / STEPS), middle - amplitude + Math.round(2 * amplitude * wave)]);
  }
  return points;
}

// Records every animation frame and the stroke's first and last pointer event.
const RECORDER = `
  const rec = { frames: [], down: 0, up: 0, stop: false };
  window.__strokeFrames = rec;
  const loop = () => { rec.frames.push(performance.now()); if (!rec.stop) requestAnimationFrame(loop); };
  requestAnimationFrame(loop);
  addEventListener("pointerdown", () => { rec.down = rec.down || performance.now(); }, true);
  addEventListener("pointerup", () => { rec.up = performance.now(); }, true);
  return true;`;

// The intervals between frames that began while the pen was down.
function strokeIntervals({ frames, down, up }) {
  const during = frames.filter((t) => t >= down && t <= up);
  return during.slice(1).map((t, i) => t - during[i]);
}

function xdotoolStroke(points) {
  const [first, ...rest] = points;
  const args = ["mousemove", String(first[0]), String(first[1]), "mousedown", "1"];
  for (const [x, y] of rest) args.push("sleep", String(STEP_MS / 1000), "mousemove", String(x), String(y));
  args.push("mouseup", "1");
  return args;
}

// One stroke on a started app; the frame intervals and whether the desktop stayed visible.
export async function strokeInApp(app, { width, height }) {
  const points = strokePoints(width, height);
  // Below the stroke's lowest point, away from the controls.
  const probe = [Math.round(width * 0.5), Math.round(height * 0.8)];
  const backdrop = await colouredWindow({ x: probe[0] - 120, y: probe[1] - 80 });
  try {
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay hidden", async () => !(await app.state("main")).mapped);
    await backdrop.shown(...probe);
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay shown", async () => (await app.state("main")).mapped);
    await captureDesktop(app);
    await focusOverlay(app);
    await run("xdotool", ["mousemove", String(points[0][0] - 40), String(points[0][1])]);
    await app.eval("main", RECORDER);
    const processes = strokeProcesses(app.process.pid);
    const offset = await pageClockOffset(app);
    const paints = await watchPaints((await app.state("main")).xid);
    const cpuBefore = cpuByRole(processes);
    const stroke = run("xdotool", xdotoolStroke(points));
    // Half-way through, the screen against the page: the frames counted are frames that reached
    // the window whole, not a stroke's box over a blank overlay.
    await new Promise((r) => setTimeout(r, (STEPS * STEP_MS) / 2));
    const during = await compareScreen(app);
    await stroke;
    const rec = await waitFor("the stroke's end", () =>
      app.eval("main", "const r = window.__strokeFrames; return r.up ? (r.stop = true, r) : false"),
    );
    const cpuAfter = cpuByRole(processes);
    const shown = (await paints.stop()).map((t) => t + offset);
    const frames = Math.max(1, strokeIntervals(rec).length);
    const cpuPerFrame = Object.fromEntries(
      Object.keys(cpuAfter).map((role) => [role, (cpuAfter[role] - cpuBefore[role]) / frames]),
    );
    // Where the stroke began: the ink must be there, or nothing was measured.
    const drew = await waitFor("the ink", () => redNear(...points[0]), { timeout: 10000 }).catch(() => false);
    // Once the last frame is in, the whole overlay (toolbar, ink, the desktop through it) again.
    const after = await waitFor("the screen to match the page", async () => {
      const reading = await compareScreen(app);
      return reading.fraction <= SCREEN_TRUTH_MAX && reading;
    }, { timeout: 5000 }).catch(() => compareScreen(app));
    return {
      screenTruth: { during: during.fraction, after: after.fraction },
      intervals: strokeIntervals(rec),
      // The same span measured between the paints that reached the overlay's window.
      shownIntervals: strokeIntervals({ frames: shown, down: rec.down, up: rec.up }),
      strokeMs: rec.up - rec.down,
      cpuPerFrame,
      transparent: await seesThrough(...probe, backdrop.colour),
      drew,
    };
  } finally {
    backdrop.close();
  }
}

export async function screenSize() {
  const { stdout } = await run("xdotool", ["getdisplaygeometry"]);
  const [width, height] = stdout.trim().split(/\s+/).map(Number);
  return { width, height };
}

export async function strokeWithApp(env = {}) {
  const app = await App.start({ env });
  try {
    await skipTour(app);
    return await strokeInApp(app, await screenSize());
  } finally {
    await app.dispose();
  }
}

// The same page and stroke in chromium, with the page tests' stand-in bridge.
export async function strokeInChromium({ width, height }) {
  const { startWorkspaceSite } = await import("../ui/e2e/support/workspace-page.mjs");
  process.env.UI_DIST ??= resolve("build/page-dist");
  const site = await startWorkspaceSite();
  try {
    const { context, page } = await site.open();
    await page.setViewportSize({ width, height });
    await page.evaluate(`(async () => { ${RECORDER} })()`);
    const points = strokePoints(width, height);
    await page.mouse.move(...points[0]);
    await page.mouse.down();
    for (const [x, y] of points.slice(1)) {
      await new Promise((r) => setTimeout(r, STEP_MS));
      await page.mouse.move(x, y);
    }
    await page.mouse.up();
    const rec = await page.evaluate(() => /** @type {any} */ (window).__strokeFrames);
    await context.close();
    return { intervals: strokeIntervals(rec), strokeMs: rec.up - rec.down };
  } finally {
    await site.close();
  }
}

const figure = (intervals) =>
  `median ${median(intervals).toFixed(1)} ms, p90 ${quantile(intervals, 0.9).toFixed(1)} ms, ${intervals.length} frames`;

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
  const size = await screenSize();
  const app = await strokeWithApp();
  const loadApp = await uptime();
  const chromium = await strokeInChromium(size);
  const loadChromium = await uptime();
  const appMedian = median(app.intervals);
  const appP90 = quantile(app.intervals, 0.9);
  console.log(
    `draw_frame_median_ms ${appMedian.toFixed(1)} (p90 ${appP90.toFixed(1)}; ${figure(app.intervals)} ` +
      `in ${app.strokeMs.toFixed(0)} ms; ${STEPS} steps of ${STEP_MS} ms at ${size.width}x${size.height}; ` +
      `desktop seen through: ${app.transparent ? "yes" : "NO"}; ink seen: ${app.drew ? "yes" : "NO"}; ${loadApp}; ` +
      `target ${MEDIAN_TARGET_MS} median, ${P90_TARGET_MS} p90)`,
  );
  // Where each frame's time goes: CPU time per frame by process, which a loaded machine does not
  // inflate the way it does wall-clock intervals (the ticks are 10 ms, so small figures are rough).
  console.log(
    `draw_frame_cpu_ms ${Object.values(app.cpuPerFrame).reduce((a, b) => a + b, 0).toFixed(0)} (per frame: ` +
      `${Object.entries(app.cpuPerFrame).map(([role, ms]) => `${role} ${ms.toFixed(0)}`).join(", ")}; information)`,
  );
  console.log(
    `draw_shown_median_ms ${median(app.shownIntervals).toFixed(1)} (the overlay window's paints during ` +
      `the same stroke: ${figure(app.shownIntervals)}; the frames a person sees; information)`,
  );
  console.log(
    `draw_frame_chromium_median_ms ${median(chromium.intervals).toFixed(1)} (same stroke and page in ` +
      `chromium, headless, software: ${figure(chromium.intervals)}; ${loadChromium}; yardstick)`,
  );
  const truth = app.screenTruth;
  const percent = (share) => `${(share * 100).toFixed(2)} %`;
  console.log(
    `draw_screen_truth_pct ${(Math.max(truth.during, truth.after) * 100).toFixed(2)} (pixels of the ` +
      `overlay differing from the page's own render: ${percent(truth.during)} half-way through the ` +
      `stroke, ${percent(truth.after)} after it; target ${percent(SCREEN_TRUTH_MAX)})`,
  );
  const screenTrue = truth.during <= SCREEN_TRUTH_MAX && truth.after <= SCREEN_TRUTH_MAX;
  summarize("draw_frame_median_ms", appMedian, { target: MEDIAN_TARGET_MS, unit: "ms" });
  summarize("draw_frame_p90_ms", appP90, { target: P90_TARGET_MS, unit: "ms" });
  summarize("draw_screen_truth_pct", Math.max(truth.during, truth.after) * 100, {
    target: SCREEN_TRUTH_MAX * 100,
    unit: "%",
  });
  if (appMedian > MEDIAN_TARGET_MS || appP90 > P90_TARGET_MS || !app.transparent || !app.drew || !screenTrue) {
    process.exitCode = 1;
  }
}
