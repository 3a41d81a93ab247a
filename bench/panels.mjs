// How soon each overlay panel shows after the presenter's key or click: from just before the
// real input (xdotool, or the tray menu over D-Bus) to the second animation frame after the
// panel is in the page, so that the frame holding it has been handed on. Both ends are read on
// the system's wall clock.
import { pathToFileURL } from "node:url";
import { resolve } from "node:path";
import { App, restingCentreOf, run, skipTour, waitFor } from "../tests/e2e/support/app.mjs";
import { startTrayWatcher, trayItemOf } from "../tests/e2e/support/desktop.mjs";
import { focusOverlay, median, uptime } from "./overlay.mjs";
import { summarize } from "./summary.mjs";

const TARGET_MS = 100;
const ROUNDS = Number(process.env.BENCH_PANEL_ROUNDS ?? 5);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Arms a watch in the page: once `condition` (a script expression) holds, the wall-clock time
// lands in window.__panelInPage, and two frames later in window.__panelShown. The first part is
// the page's own work (event, render); the rest is painting and handing on the frame.
async function arm(app, condition) {
  await app.eval(
    "main",
    `window.__panelShown = 0;
     window.__panelInPage = 0;
     const holds = () => { try { return !!(${condition}); } catch { return false; } };
     const observer = new MutationObserver(() => {
       if (!holds()) return;
       observer.disconnect();
       window.__panelInPage = Date.now();
       requestAnimationFrame(() => requestAnimationFrame(() => { window.__panelShown = Date.now(); }));
     });
     observer.observe(document.body, { childList: true, subtree: true, attributes: true, characterData: true });
     return null;`,
  );
}

// `act` gets the input ready (finds the button, brings the pointer over it) and answers the
// step that sends it; only that step is timed.
async function latency(app, condition, act) {
  const send = await act();
  await arm(app, condition);
  const sent = Date.now();
  await send();
  const [inPage, shown] = await waitFor(`the panel (${condition})`, () =>
    app.eval("main", "return window.__panelShown && [window.__panelInPage, window.__panelShown]"),
  );
  return { total: shown - sent, inPage: inPage - sent };
}

const gone = (app, condition) =>
  waitFor(`the panel closed (${condition})`, async () => !(await app.eval("main", `return !!(${condition})`)));

const key = (combination) => async () => () => run("xdotool", ["key", combination]);

const click = (app, selector) => async () => {
  const [x, y] = await restingCentreOf(app, selector);
  await run("xdotool", ["mousemove", String(x), String(y)]);
  return () => run("xdotool", ["click", "1"]);
};

const PALETTE = "document.querySelector('.command-palette')";
const SHORTCUTS = "document.querySelector('[data-testid=shortcuts-modal]')";
const SETTINGS = "document.querySelector('[data-testid=settings-dialog]')";
const SIDEBAR = "document.querySelector('.sidebar--open')";
const TOGGLE = "[data-testid=sidebar-toggle-button]";

// The four panels of a settled workspace, each opened and closed ROUNDS times; prepare(app)
// runs once the workspace has settled (an A/B run restyles the page there).
async function workspacePanels(prepare) {
  const watcher = await startTrayWatcher();
  const app = await App.start();
  const figures = { palette: [], shortcuts: [], settings: [], sidebar: [] };
  try {
    const tray = await trayItemOf(watcher, app);
    await skipTour(app);
    await prepare?.(app);
    await pause(1000);
    for (let round = 0; round < ROUNDS; round++) {
      await focusOverlay(app);
      figures.palette.push(await latency(app, PALETTE, key("ctrl+k")));
      await run("xdotool", ["key", "Escape"]);
      await gone(app, PALETTE);
      await pause(300);

      figures.shortcuts.push(await latency(app, SHORTCUTS, key("ctrl+shift+slash")));
      await run("xdotool", ["key", "Escape"]);
      await gone(app, SHORTCUTS);
      await pause(300);

      figures.settings.push(await latency(app, SETTINGS, async () => () => tray.click("Settings")));
      await app.eval("main", `document.querySelector('[data-testid="settings-close-button"]').click(); return null;`);
      await gone(app, SETTINGS);
      await pause(300);

      figures.sidebar.push(await latency(app, SIDEBAR, click(app, TOGGLE)));
      await app.eval("main", `document.querySelector(${JSON.stringify(TOGGLE)}).click(); return null;`);
      await gone(app, SIDEBAR);
      await pause(500);
    }
  } finally {
    await app.dispose();
    await watcher.stop();
  }
  return figures;
}

const PROGRESS = "document.querySelector('.driver-popover-progress-text')?.textContent";

// The first-run tour from its first step to its last, each step by its Next button.
async function tourSteps() {
  const app = await App.start();
  const steps = [];
  try {
    await waitFor("the tour", () => app.eval("main", `return ${PROGRESS} ?? false`), { timeout: 30000 });
    await pause(1000);
    for (;;) {
      const progress = await app.eval("main", `return ${PROGRESS}`);
      const [current, total] = progress.split("/").map((n) => Number(n.trim()));
      if (!(current < total)) break;
      steps.push(
        await latency(app, `(${PROGRESS}) !== ${JSON.stringify(progress)}`, click(app, ".driver-popover-next-btn")),
      );
      await pause(300);
    }
  } finally {
    await app.dispose();
  }
  return steps;
}

export async function panelLatencies({ prepare, tour = true } = {}) {
  const figures = await workspacePanels(prepare);
  if (tour) figures.tour_step = await tourSteps();
  return figures;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  process.env.INKVEIL_BIN = resolve(process.env.INKVEIL_BIN ?? "build/inkveil");
  const figures = await panelLatencies();
  const load = await uptime();
  for (const [panel, runs] of Object.entries(figures)) {
    const times = runs.map((r) => r.total);
    const value = median(times);
    console.log(
      `panel_first_frame_ms_${panel} ${value.toFixed(0)} (median; runs: ${times.map((t) => t.toFixed(0)).join(" ")}; ` +
        `in the page after ${median(runs.map((r) => r.inPage)).toFixed(0)} (median); ${load}; target ${TARGET_MS})`,
    );
    summarize(`panel_first_frame_ms_${panel}`, value, { target: TARGET_MS, unit: "ms" });
    if (!(value <= TARGET_MS)) process.exitCode = 1;
  }
}
