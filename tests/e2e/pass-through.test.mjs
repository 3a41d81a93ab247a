// Pass-through on a real X server: with Ctrl+Shift+G the drawing stays on screen while a click
// on it and the keys reach the window beneath; the same keys again give the canvas its keys back.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { App, waitFor, run, skipTour, drawStroke, redNear, restingCentreOf, storedWorkspace } from "./support/app.mjs";
import {
  captureDesktop,
  compareWithDesktop,
  expectScreenMatchesPage,
  expectScreenShowsDesktop,
} from "./support/screen-truth.mjs";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const KEYSTROKE_GAP = 400;
const rectangleChosen =
  "return document.querySelector('[data-testid=toolbar-rectangle]')?.checked === true";
const shown = (testId) => `return !!document.querySelector('[data-testid=${testId}]')`;
const visible = (testId) =>
  `const e = document.querySelector('[data-testid=${testId}]'); return !!e && getComputedStyle(e).visibility === 'visible'`;

// An X window that reports every click and key it gets, as xev prints them.
class EventWindow {
  constructor(geometry) {
    this.output = "";
    this.process = spawn("stdbuf", ["-oL", "xev", "-geometry", geometry, "-event", "button",
      "-event", "keyboard", "-event", "structure"], { stdio: ["ignore", "pipe", "ignore"] });
    this.exited = new Promise((resolve) => this.process.on("exit", resolve));
    this.process.stdout.setEncoding("utf8");
    this.process.stdout.on("data", (chunk) => (this.output += chunk));
  }
  clicks() {
    return [...this.output.matchAll(/ButtonPress event.*\n.*\(([-\d]+),([-\d]+)\), root:\(([-\d]+),([-\d]+)\)/g)]
      .map((m) => [Number(m[3]), Number(m[4])]);
  }
  keys() {
    return [...this.output.matchAll(/KeyPress event[\s\S]*?keysym 0x[0-9a-f]+, (\w+)\)/g)].map((m) => m[1]);
  }
  async stop() {
    this.process.kill();
    await this.exited;
  }
}

describe("pass-through", () => {
  let app;
  let beneath;
  before(async () => {
    // Mapped first: the overlay, mapped later and kept above, lies over it.
    beneath = new EventWindow("600x400+200+200");
    await waitFor("the window beneath", () => beneath.output.includes("MapNotify"));
    app = await App.start();
    await skipTour(app);
    const { xid } = await app.state("main");
    await run("xdotool", ["windowfocus", "--sync", String(xid)]);
  });
  after(async () => {
    await app?.dispose();
    await beneath?.stop();
  });

  test("the drawing stays, a click on it and the keys reach the window beneath, then drawing again", async () => {
    await drawStroke();
    assert.equal(beneath.clicks().length, 0, "the overlay took the stroke");
    assert.equal(await app.eval("main", visible("hide-window-button")), true);

    await run("xdotool", ["key", "ctrl+shift+g"]);
    await waitFor("the overlay passing clicks through", async () => (await app.state("main")).input_shape_empty);
    await waitFor("the badge", () => app.eval("main", shown("pass-through-badge")));
    assert.equal(await app.eval("main", visible("hide-window-button")), false, "the top buttons hide");
    assert.equal((await app.state("main")).mapped, true);

    await run("xdotool", ["mousemove", "500", "440", "click", "1"]);
    await waitFor("the click beneath", () => beneath.clicks().some(([x, y]) => x === 500 && y === 440));
    assert.equal(await redNear(500, 440), true, "the stroke's pixels stay on screen");
    await run("xdotool", ["key", "q"]);
    await waitFor("the key beneath", () => beneath.keys().includes("q"));
    assert.equal((await app.state("main")).focused, false);

    await pause(KEYSTROKE_GAP);
    await run("xdotool", ["key", "ctrl+shift+g"]);
    await waitFor("the overlay taking clicks", async () => !(await app.state("main")).input_shape_empty);
    await waitFor("the badge gone", async () => !(await app.eval("main", shown("pass-through-badge"))));
    await waitFor("the overlay focused", async () => (await app.state("main")).focused);
    // The canvas has the keys: R chooses the rectangle with no click first.
    await waitFor("the rectangle tool from R", async () => {
      await run("xdotool", ["key", "r"]);
      return app.eval("main", rectangleChosen);
    }, { timeout: 5000, interval: 300 });
    // And a stroke can be drawn again, the window beneath hearing nothing of it.
    await app.eval("main", "document.querySelector('[data-testid=toolbar-freedraw]').click(); return null;");
    await waitFor("the pen", async () => !(await app.eval("main", rectangleChosen)));
    const clicksBefore = beneath.clicks().length;
    await run("xdotool", ["mousemove", "300", "620", "mousedown", "1"]);
    for (const [x, y] of [[350, 640], [400, 660], [450, 680]]) {
      await run("xdotool", ["mousemove", String(x), String(y)]);
    }
    await run("xdotool", ["mouseup", "1"]);
    await waitFor("the second stroke on screen", () => redNear(400, 660));
    assert.equal(beneath.clicks().length, clicksBefore, "the overlay takes the clicks again");
  });
});

// drawStroke's path, in screen pixels (the overlay covers the screen from 0,0).
const STROKE = [[400, 400], [450, 420], [500, 440], [550, 460], [600, 480]];
// Whether a screen pixel lies on the stroke, give or take its width and smoothing.
function onStroke(x, y) {
  return STROKE.slice(1).some(([bx, by], i) => {
    const [ax, ay] = STROKE[i];
    const t = Math.max(0, Math.min(1, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)));
    return Math.hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay)) <= 14;
  });
}
// Around the stroke, where the kit draws its selection box and handles.
const AROUND_STROKE = { x: 360, y: 340, width: 280, height: 180 };

// The box of what a selector finds in the overlay's page, in screen pixels.
async function screenBoxOf(app, selector) {
  const overlay = await app.state("main");
  const [x, y, width, height] = await app.eval(
    "main",
    `const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
     return [r.x, r.y, r.width, r.height].map(Math.round);`,
  );
  return { x: overlay.x + x, y: overlay.y + y, width, height };
}

// The drawing as the store holds it: each element's id and version.
async function storedDrawing(app) {
  const { chats } = await storedWorkspace(app);
  return chats.flatMap((chat) => chat.pages.flatMap((page) => (page.elements ?? []).map((e) => `${e.id}@${e.version}`)));
}

describe("pass-through on screen", () => {
  let app;
  before(async () => {
    app = await App.start();
    await skipTour(app);
    await captureDesktop(app);
    const { xid } = await app.state("main");
    await run("xdotool", ["windowfocus", "--sync", String(xid)]);
  });
  after(async () => app?.dispose());

  test("leaves only the drawing: no tooltip, sidebar button or selection handles; leaving brings the button back", async () => {
    await drawStroke();
    await waitFor("the stroke saved", async () => (await storedDrawing(app)).length === 1);
    const saved = await storedDrawing(app);
    // Everything selected: the kit's handles around the stroke.
    await run("xdotool", ["key", "v", "ctrl+a"]);
    await waitFor(
      "the selection handles on screen",
      async () => (await compareWithDesktop(app, { area: AROUND_STROKE, ignore: onStroke })).fraction > 0.002,
    );
    // The pointer resting on the sidebar button until its tooltip shows.
    const [x, y] = await restingCentreOf(app, "[data-testid=sidebar-toggle-button]");
    await run("xdotool", ["mousemove", String(x), String(y)]);
    await waitFor("the tooltip", () => app.eval("main", shown("tooltip")));
    const button = await screenBoxOf(app, "[data-testid=sidebar-toggle-button]");
    const tooltip = await screenBoxOf(app, "[data-testid=tooltip]");

    await run("xdotool", ["key", "ctrl+shift+g"]);
    await waitFor("the overlay passing clicks through", async () => (await app.state("main")).input_shape_empty);
    await waitFor("the badge", () => app.eval("main", shown("pass-through-badge")));
    await expectScreenMatchesPage(app, "pass-through on");
    await expectScreenShowsDesktop(app, "no sidebar button", { area: button });
    await expectScreenShowsDesktop(app, "no tooltip", { area: tooltip });
    await expectScreenShowsDesktop(app, "no selection handles, only the stroke", {
      area: AROUND_STROKE,
      ignore: onStroke,
    });
    assert.equal(await redNear(500, 440), true, "the stroke stays on screen");
    assert.equal(await app.eval("main", shown("tooltip")), false);

    await pause(KEYSTROKE_GAP);
    await run("xdotool", ["key", "ctrl+shift+g"]);
    await waitFor("the overlay taking clicks", async () => !(await app.state("main")).input_shape_empty);
    await waitFor("the badge gone", async () => !(await app.eval("main", shown("pass-through-badge"))));
    await expectScreenMatchesPage(app, "pass-through off");
    await waitFor(
      "the sidebar button back on screen",
      async () => (await compareWithDesktop(app, { area: button })).fraction > 0.5,
    );
    assert.deepEqual(await storedDrawing(app), saved, "the drawing as it was saved");
  });
});
