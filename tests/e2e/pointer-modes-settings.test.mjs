// The pointer modes' settings section as a presenter uses it: opened from the palette, a slider
// moved with the keyboard, what the screen shows matching what the page drew, the shell taking
// the new value, and the page keeping it.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  App,
  skipTour,
  waitFor,
  run,
  restingCentreOf,
} from "./support/app.mjs";
import { expectScreenMatchesPage } from "./support/screen-truth.mjs";

const DIM = '[data-testid="spotlight-dim"]';

describe("pointer mode settings", () => {
  let app;
  before(async () => {
    app = await App.start();
    await skipTour(app);
  });
  after(async () => {
    await app?.dispose();
  });

  test("the dimming slider moved with the keys reaches the shell and is kept", async () => {
    const { xid } = await app.state("main");
    await run("xdotool", ["windowfocus", "--sync", String(xid)]);
    await run("xdotool", ["key", "ctrl+k"]);
    await waitFor("the palette", () =>
      app.eval("main", "return !!document.querySelector('[cmdk-dialog]')"),
    );
    await run("xdotool", ["type", "open settings"]);
    await run("xdotool", ["key", "Return"]);
    await waitFor("the section", () =>
      app.eval("main", `return !!document.querySelector('${DIM}')`),
    );
    await app.eval(
      "main",
      `document.querySelector('${DIM}').scrollIntoView({ block: "center" }); return null;`,
    );
    const [x, y] = await restingCentreOf(app, DIM);
    const section = await app.eval(
      "main",
      `const r = document.querySelector('[data-testid="pointer-mode-settings"]').getBoundingClientRect();
       return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)];`,
    );
    const [sx, sy, sw, sh] = section;
    await expectScreenMatchesPage(app, "the pointer modes section", {
      area: {
        x: sx,
        y: Math.max(0, sy),
        width: sw,
        height: Math.min(sh, 800 - Math.max(0, sy)),
      },
    });

    const before = (await app.invoke("main", "get_pointer_modes")).value
      .spotlightDim;
    assert.equal(before, 0.6);
    await run("xdotool", ["mousemove", String(x), String(y), "click", "1"]);
    await waitFor("the slider focused", () =>
      app.eval(
        "main",
        `return document.activeElement === document.querySelector('${DIM}')`,
      ),
    );
    const clicked = (await app.invoke("main", "get_pointer_modes")).value
      .spotlightDim;
    await run("xdotool", ["key", "Left", "Left"]);
    await waitFor("the shell dims less", async () => {
      const now = (await app.invoke("main", "get_pointer_modes")).value
        .spotlightDim;
      return Math.abs(now - (clicked - 0.1)) < 1e-9;
    });
    const kept = await app.eval(
      "main",
      `return localStorage.getItem("inkveil_pointer_modes")`,
    );
    assert.equal(
      JSON.parse(kept).spotlightDim,
      (await app.invoke("main", "get_pointer_modes")).value.spotlightDim,
    );
  });
});
