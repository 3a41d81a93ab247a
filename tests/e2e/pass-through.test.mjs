// Pass-through on a real X server: with Ctrl+Shift+G the drawing stays on screen while a click
// on it and the keys reach the window beneath; the same keys again give the canvas its keys back.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { App, waitFor, run, skipTour, drawStroke, redNear } from "./support/app.mjs";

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
