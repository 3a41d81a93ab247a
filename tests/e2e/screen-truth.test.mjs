// What the screen shows of the overlay against what its page rendered, through the flows a
// presenter goes through: a window that stays blank, or keeps a stale frame, while its page runs
// on fails here even though every page-side check passes.
import { test, describe, before, after, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import {
  App,
  drawStroke,
  restingCentreOf,
  run,
  skipTour,
  waitFor,
} from "./support/app.mjs";
import {
  focusNothing,
  startSilentNotifications,
  startTrayWatcher,
  trayItemOf,
} from "./support/desktop.mjs";
import { dummyXorgMissing, startDummyXorg } from "./support/dummy-xorg.mjs";
import {
  captureDesktop,
  compareScreen,
  expectScreenMatchesPage,
  expectScreenShowsDesktop,
} from "./support/screen-truth.mjs";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// Keystrokes of one global shortcut closer together than its debounce count once.
const KEYSTROKE_GAP = 400;
const shown = (selector) =>
  `return !!document.querySelector(${JSON.stringify(selector)})`;
const TOUR_PROGRESS =
  "return document.querySelector('.driver-popover-progress-text')?.textContent ?? null";

async function focusOverlay(app) {
  const { xid } = await app.state("main");
  await run("xdotool", ["windowfocus", "--sync", String(xid)]);
}

// The real pointer over what a selector finds in the overlay's page, wherever the overlay is.
async function pointAt(app, selector) {
  const [x, y] = await restingCentreOf(app, selector);
  const window = await app.state("main");
  await run("xdotool", [
    "mousemove",
    String(window.x + x),
    String(window.y + y),
  ]);
}

async function clickOn(app, selector) {
  await pointAt(app, selector);
  await run("xdotool", ["click", "1"]);
}

async function waitForShown(app, what, selector) {
  await waitFor(what, () => app.eval("main", shown(selector)));
}

async function waitForGone(app, what, selector) {
  await waitFor(what, async () => !(await app.eval("main", shown(selector))));
}

// A flow that failed half-way may leave its layer open; the next one starts without it.
const LAYERS =
  "[cmdk-dialog], [data-testid=shortcuts-modal], [data-testid=settings-dialog]";
async function closeLayers(app) {
  if (!(await app.eval("main", shown(LAYERS)))) return;
  await focusOverlay(app);
  await run("xdotool", ["key", "Escape"]);
  await waitForGone(app, "every layer closed", LAYERS);
}

// The overlay's controls a toast or notification must leave alone, by selector.
const OVERLAY_CONTROLS = {
  "the sidebar button": "[data-testid=sidebar-toggle-button]",
  "the properties button": "[data-testid=properties-button]",
  "the properties panel": ".properties-open .App-menu__left",
  "the top buttons": ".auto-numbering, .top-button",
};

// Each of the overlay's controls on screen as the overlay's page alone drew it: a window over one
// shows as a difference there. Within the ten seconds a finished countdown's toast stays.
async function expectControlsUncovered(app) {
  const overlay = await app.state("main");
  for (const [what, selector] of Object.entries(OVERLAY_CONTROLS)) {
    // The box around every element the selector finds, in screen pixels.
    const box = await app.eval(
      "main",
      `const rs = [...document.querySelectorAll(${JSON.stringify(selector)})].map((e) => e.getBoundingClientRect());
       const left = Math.min(...rs.map((r) => r.left)), top = Math.min(...rs.map((r) => r.top));
       return [left, top, Math.max(...rs.map((r) => r.right)) - left, Math.max(...rs.map((r) => r.bottom)) - top].map(Math.round);`,
    );
    const area = {
      x: overlay.x + box[0],
      y: overlay.y + box[1],
      width: box[2],
      height: box[3],
    };
    await expectScreenMatchesPage(app, `${what} with the toast up`, {
      area,
      only: ["main"],
      timeout: 8000,
    });
  }
}

// Every step of the tour, each compared on screen, moved on with a real click on Next; then the
// canvas it leaves.
async function walkTour(app) {
  await waitFor("the tour", () => app.eval("main", TOUR_PROGRESS), {
    timeout: 20000,
  });
  const steps = [];
  for (;;) {
    const progress = await app.eval("main", TOUR_PROGRESS);
    await expectScreenMatchesPage(app, `tour step ${progress}`);
    steps.push(progress);
    const last =
      (await app.eval(
        "main",
        "return document.querySelector('.driver-popover-next-btn').textContent",
      )) !== "Next";
    await clickOn(app, ".driver-popover-next-btn");
    if (last) break;
    await waitFor(
      `the step after ${progress}`,
      async () => (await app.eval("main", TOUR_PROGRESS)) !== progress,
    );
  }
  await waitForGone(app, "the tour ended", ".driver-popover");
  await expectScreenMatchesPage(app, "the canvas after the tour");
  return steps;
}

describe("the guided tour on screen", () => {
  let app;
  before(async () => {
    // A first start: the tour opens by itself.
    app = await App.start();
    await captureDesktop(app);
  });
  after(async () => app?.dispose());

  test("every step shows on screen as its page renders it", async () => {
    const steps = await walkTour(app);
    assert.equal(
      steps.length,
      Number(steps[0].split("/")[1]),
      `every step seen: ${steps.join(", ")}`,
    );
  });
});

describe("the workspace on screen", () => {
  let watcher;
  let notifications;
  let app;
  let tray;
  before(async () => {
    watcher = await startTrayWatcher();
    // Owns the notification name, so that no daemon's bubble lands on the screen being compared.
    // It names itself as a server that shows its bubbles top right, where the toast then must not
    // go, as on most desktops.
    notifications = await startSilentNotifications("dunst");
    app = await App.start();
    tray = await trayItemOf(watcher, app);
    await skipTour(app);
    await captureDesktop(app);
    await focusOverlay(app);
  });
  beforeEach(() => closeLayers(app));
  after(async () => {
    await app?.dispose();
    await notifications?.stop();
    await watcher?.stop();
  });

  // The comparison itself: pixels no page drew, in a box of the overlay, are found there alone.
  test("a foreign window over the overlay is told apart from the page", async () => {
    await expectScreenMatchesPage(app, "before the foreign window");
    const intruder = spawn("xev", ["-geometry", "320x240+800+400"], {
      stdio: "ignore",
    });
    const gone = new Promise((resolve) => intruder.on("exit", resolve));
    try {
      await waitFor("the foreign window found, and nothing else", async () => {
        const { worstTile, box } = await compareScreen(app);
        if (
          worstTile === 1 &&
          box.left >= 800 &&
          box.top >= 400 &&
          box.right < 1125 &&
          box.bottom < 645
        ) {
          return true;
        }
        throw new Error(
          `worst tile ${worstTile}, differing within ${JSON.stringify(box)}`,
        );
      });
    } finally {
      intruder.kill();
      await gone;
    }
    await expectScreenMatchesPage(app, "the foreign window gone");
  });

  test("the top-right buttons each hovered for a second, and the toolbar still there after", async () => {
    const buttons = [
      ".auto-numbering__segment--start",
      ".auto-numbering__segment--end",
      "[data-testid=hide-window-button]",
      "[data-testid=transparent-mode-button]",
      "[data-testid=clear-canvas-button]",
      "[data-testid=pass-through-button]",
    ];
    for (const button of buttons) {
      await pointAt(app, button);
      // As long as a presenter's pointer rests there: the tooltip comes after 600 ms.
      await pause(1000);
      await expectScreenMatchesPage(app, `the pointer on ${button}`);
    }
    await run("xdotool", ["mousemove", "960", "700"]);
    await waitForGone(app, "the last tooltip gone", "[data-testid=tooltip]");
    await expectScreenMatchesPage(app, "the pointer back on the canvas");
    for (const button of buttons) {
      const box = await app.eval(
        "main",
        `const r = document.querySelector(${JSON.stringify(button)}).getBoundingClientRect(); return [r.width, r.height];`,
      );
      assert.ok(box[0] > 0 && box[1] > 0, `${button} still laid out`);
    }
  });

  test("the command palette opened, typed into and closed", async () => {
    await focusOverlay(app);
    await run("xdotool", ["key", "ctrl+k"]);
    await waitForShown(app, "the palette", "[cmdk-dialog]");
    await expectScreenMatchesPage(app, "the palette open");
    await run("xdotool", ["type", "Tool: Rect"]);
    await waitFor("the palette narrowed", () =>
      app.eval(
        "main",
        "return document.querySelectorAll('[cmdk-item]').length === 1",
      ),
    );
    await expectScreenMatchesPage(app, "the palette narrowed by typing");
    await run("xdotool", ["key", "Escape"]);
    await waitForGone(app, "the palette closed", "[cmdk-dialog]");
    await expectScreenMatchesPage(app, "the palette closed");
  });

  test("the shortcuts reference opened and closed", async () => {
    await focusNothing();
    await run("xdotool", ["key", "ctrl+shift+slash"]);
    await waitForShown(
      app,
      "the shortcuts reference",
      "[data-testid=shortcuts-modal]",
    );
    await expectScreenMatchesPage(app, "the shortcuts reference open");
    await focusOverlay(app);
    await run("xdotool", ["key", "Escape"]);
    await waitForGone(
      app,
      "the reference closed",
      "[data-testid=shortcuts-modal]",
    );
    await expectScreenMatchesPage(app, "the shortcuts reference closed");
  });

  test("the settings dialog opened from the tray and closed", async () => {
    await tray.click("Settings");
    await waitForShown(
      app,
      "the settings dialog",
      "[data-testid=settings-dialog]",
    );
    await expectScreenMatchesPage(app, "the settings dialog open");
    await clickOn(app, "[data-testid=settings-close-button]");
    await waitForGone(
      app,
      "the dialog closed",
      "[data-testid=settings-dialog]",
    );
    await expectScreenMatchesPage(app, "the settings dialog closed");
  });

  test("the sidebar opened, a chat added and one deleted, the sidebar closed", async () => {
    const chats = () =>
      app.eval(
        "main",
        "return document.querySelectorAll('[data-testid=sidebar-chats] li').length",
      );
    await clickOn(app, "[data-testid=sidebar-toggle-button]");
    await waitForShown(
      app,
      "the sidebar",
      ".sidebar--open .sidebar-header__new",
    );
    await expectScreenMatchesPage(app, "the sidebar open");
    const before = await chats();
    await clickOn(app, ".sidebar-header__new");
    // A new chat mounts a new canvas: slow when other work shares the machine.
    await waitFor("the new chat", async () => (await chats()) === before + 1, {
      timeout: 40000,
    });
    await expectScreenMatchesPage(app, "a chat added");
    const older = "[data-testid=sidebar-chats] li:nth-child(2)";
    // The item's buttons show under the pointer only.
    await pointAt(app, `${older} .sidebar-item__body`);
    await clickOn(app, `${older} [aria-label=Delete]`);
    await waitFor("the chat deleted", async () => (await chats()) === before);
    await expectScreenMatchesPage(app, "a chat deleted");
    await clickOn(app, "[data-testid=sidebar-toggle-button]");
    await waitForGone(app, "the sidebar closed", ".sidebar--open");
    await expectScreenMatchesPage(app, "the sidebar closed");
  });

  test("a stroke drawn with the pointer", async () => {
    await focusOverlay(app);
    await drawStroke();
    await expectScreenMatchesPage(app, "a stroke drawn");
  });

  test("the overlay hidden shows the desktop, and shown again its page", async () => {
    await focusNothing();
    await run("xdotool", ["key", "ctrl+shift+d"]);
    await waitFor(
      "the overlay hidden",
      async () => !(await app.state("main")).mapped,
    );
    await expectScreenShowsDesktop(app, "the overlay hidden");
    await pause(KEYSTROKE_GAP);
    await run("xdotool", ["key", "ctrl+shift+d"]);
    await waitFor(
      "the overlay shown",
      async () => (await app.state("main")).mapped,
    );
    await expectScreenMatchesPage(app, "the overlay shown again");
  });

  test("pass-through switched on and off", async () => {
    await focusOverlay(app);
    await run("xdotool", ["key", "ctrl+shift+g"]);
    await waitFor(
      "clicks passing through",
      async () => (await app.state("main")).input_shape_empty,
    );
    await waitForShown(
      app,
      "the pass-through badge",
      "[data-testid=pass-through-badge]",
    );
    await expectScreenMatchesPage(app, "pass-through on");
    await pause(KEYSTROKE_GAP);
    await run("xdotool", ["key", "ctrl+shift+g"]);
    await waitFor(
      "clicks taken again",
      async () => !(await app.state("main")).input_shape_empty,
    );
    await waitForGone(
      app,
      "the badge gone",
      "[data-testid=pass-through-badge]",
    );
    await expectScreenMatchesPage(app, "pass-through off");
  });

  test("a panel opened while a finished countdown's toast shows", async () => {
    assert.deepEqual(await app.invoke("main", "start_timer", { seconds: 1 }), {
      ok: true,
      value: null,
    });
    await waitFor(
      "the toast",
      async () => (await app.state("timer-toast")).mapped,
    );
    await focusNothing();
    await run("xdotool", ["key", "ctrl+shift+slash"]);
    await waitForShown(
      app,
      "the shortcuts reference",
      "[data-testid=shortcuts-modal]",
    );
    // The toast dismisses itself after ten seconds: the match must come while it shows.
    const reading = await expectScreenMatchesPage(
      app,
      "the reference under the toast",
      { timeout: 8000 },
    );
    assert.deepEqual(
      reading.layers,
      ["main", "timer-toast"],
      "the toast laid over the overlay",
    );
    await focusOverlay(app);
    await run("xdotool", ["key", "Escape"]);
    await waitForGone(
      app,
      "the reference closed",
      "[data-testid=shortcuts-modal]",
    );
    await expectScreenMatchesPage(app, "the reference closed");
  });

  test("a finished countdown's toast leaves the sidebar button and the properties panel as the page drew them", async () => {
    await app.invoke("main", "hide_timer_toast");
    await waitFor(
      "no toast",
      async () => !(await app.state("timer-toast")).mapped,
    );
    if (!(await app.eval("main", shown(".properties-open")))) {
      await clickOn(app, "[data-testid=properties-button]");
    }
    await waitForShown(
      app,
      "the properties panel",
      ".properties-open .App-menu__left",
    );
    await run("xdotool", ["mousemove", "960", "700"]);
    await waitForGone(app, "no tooltip", "[data-testid=tooltip]");
    assert.deepEqual(await app.invoke("main", "start_timer", { seconds: 1 }), {
      ok: true,
      value: null,
    });
    await waitFor(
      "the toast",
      async () => (await app.state("timer-toast")).mapped,
    );
    await expectControlsUncovered(app);
    assert.equal(
      (await app.state("timer-toast")).mapped,
      true,
      "the toast still up",
    );
    await app.invoke("main", "hide_timer_toast");
  });
});

const missing = dummyXorgMissing();

describe(
  "the overlay on screen on two monitors",
  { skip: missing ?? false },
  () => {
    let server;
    let notifications;
    let app;
    before(async () => {
      server = await startDummyXorg();
      // Every X tool of this file talks to the two-monitor server from here on.
      process.env.DISPLAY = server.display;
      notifications = await startSilentNotifications("dunst");
      await run("xdotool", ["mousemove", "200", "200"]);
      app = await App.start();
      await captureDesktop(app);
    });
    after(async () => {
      await app?.dispose();
      await notifications?.stop();
      await server?.stop();
    });

    test("the tour on the first monitor, then the overlay moved to the second", async () => {
      const first = await app.state("main");
      assert.deepEqual(
        [first.x, first.y, first.width, first.height],
        [0, 0, 1920, 1080],
      );
      await walkTour(app);
      await focusNothing();
      await run("xdotool", ["key", "ctrl+shift+m"]);
      await waitFor("the overlay on the second monitor", async () => {
        const s = await app.state("main");
        return s.mapped && s.x === 1920 && s.width === 1280 && s.height === 800;
      });
      await waitFor(
        "the page at 1280×800",
        async () =>
          (await app.eval(
            "main",
            "return [innerWidth, innerHeight].join()",
          )) === "1280,800",
      );
      await expectScreenMatchesPage(app, "the overlay on the second monitor");
    });

    // 1280 wide, the row of top buttons reaches the monitor's top-right corner.
    test("a finished countdown's toast on the second, narrower monitor covers none of the overlay's controls", async () => {
      await run("xdotool", ["mousemove", "2500", "400"]);
      if (!(await app.eval("main", shown(".properties-open")))) {
        await clickOn(app, "[data-testid=properties-button]");
      }
      await waitForShown(
        app,
        "the properties panel",
        ".properties-open .App-menu__left",
      );
      assert.deepEqual(
        await app.invoke("main", "start_timer", { seconds: 1 }),
        { ok: true, value: null },
      );
      await waitFor(
        "the toast",
        async () => (await app.state("timer-toast")).mapped,
      );
      const toast = await app.state("timer-toast");
      assert.ok(
        toast.x >= 1920 &&
          toast.x + toast.width <= 3200 &&
          toast.y + toast.height <= 800,
        `the toast on the second monitor: ${toast.x},${toast.y}`,
      );
      await expectControlsUncovered(app);
      await app.invoke("main", "hide_timer_toast");
    });
  },
);
