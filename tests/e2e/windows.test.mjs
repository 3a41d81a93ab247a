// The four windows as the X server and the pages see them.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App, LABELS, xWindowsWithRole, rootPixel, skipTour, waitFor } from "./support/app.mjs";

describe("start-up windows", () => {
  let app;
  before(async () => (app = await App.start()));
  after(async () => app?.dispose());

  test("four windows exist, each findable by its role; only the overlay is mapped", async () => {
    for (const label of LABELS) {
      assert.equal((await xWindowsWithRole(label)).length, 1, `one X window with role ${label}`);
      const s = await app.state(label);
      assert.equal(s.exists, true);
      assert.equal(s.mapped, label === "main", `${label} mapped`);
    }
  });

  test("the overlay covers the monitor, undecorated and above; small windows are popups", async () => {
    const main = await app.state("main");
    assert.deepEqual([main.x, main.y, main.width, main.height], [0, 0, 1280, 800]);
    assert.equal(main.decorated, false);
    assert.equal(main.keep_above, true);
    assert.equal(main.popup, false);
    for (const label of LABELS.slice(1)) assert.equal((await app.state(label)).popup, true, label);
  });

  test("clicks pass through the highlight windows but not the toast", async () => {
    assert.equal((await app.state("cursor-highlight")).input_shape_empty, true);
    assert.equal((await app.state("cursor-circle-highlight")).input_shape_empty, true);
    assert.equal((await app.state("timer-toast")).input_shape_empty, false);
    assert.equal((await app.state("main")).input_shape_empty, false);
  });

  test("each page knows its window and shows that window's view", async () => {
    const views = {
      main: "workspace-view",
      "cursor-highlight": "cursor-ring-view",
      "cursor-circle-highlight": "circle-highlight-view",
      "timer-toast": "timer-toast-view",
    };
    for (const label of LABELS) {
      assert.equal(await app.eval(label, "return window.__INKVEIL_WINDOW__.label"), label);
      await waitFor(`${label} view`, () =>
        app.eval(label, `return !!document.querySelector('[data-testid="${views[label]}"]')`),
      );
    }
  });

  test("the desktop shows through the overlay until the page tints it", async () => {
    const [x, y] = [640, 600];
    await skipTour(app);
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay hidden", async () => !(await app.state("main")).mapped);
    const desktop = await rootPixel(x, y);
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay shown", async () => (await app.state("main")).mapped);
    // A re-mapped window may take a frame or two to composite; what it settles on must be the desktop.
    await waitFor(
      "a clear overlay showing the desktop unchanged",
      async () => {
        const seen = await rootPixel(x, y);
        if (seen.join() === desktop.join()) return true;
        const under = await app.eval(
          "main",
          `const e = document.elementFromPoint(${x}, ${y}); return e ? e.tagName + "." + e.className : null`,
        );
        throw new Error(`pixel ${seen} over ${under}, desktop ${desktop}`);
      },
      { timeout: 5000 },
    );

    const tinted = await app.invoke("main", "set_window_opacity", { opacity: 1, r: 255, g: 0, b: 0 });
    assert.deepEqual(tinted, { ok: true, value: null });
    await waitFor("a red overlay", async () => (await rootPixel(x, y)).join() === "255,0,0");
    // Half red over the desktop's grey, laid on once (0.5 red over 0.5 red would read 223,32,32).
    await app.invoke("main", "set_window_opacity", { opacity: 0.5, r: 255, g: 0, b: 0 });
    const expected = [255, 0, 0].map((c, i) => Math.round((c * 127 + desktop[i] * 128) / 255));
    await waitFor("a half-red overlay", async () => {
      const seen = await rootPixel(x, y);
      if (seen.every((c, i) => Math.abs(c - expected[i]) <= 2)) return true;
      throw new Error(`pixel ${seen}, expected about ${expected}`);
    });
    await app.invoke("main", "set_window_opacity", { opacity: 0, r: 0, g: 0, b: 0 });
    await waitFor("the desktop again", async () => (await rootPixel(x, y)).join() === desktop.join());
  });
});

describe("the small windows' pages", () => {
  let app;
  before(async () => (app = await App.start({ lazyPages: true })));
  after(async () => app?.dispose());

  // Whether the window's page has come up; an unloaded view may also refuse the script.
  const loaded = (label) =>
    app.eval(label, "return window.__INKVEIL_WINDOW__?.label ?? null").then(
      (value) => value === label,
      () => false,
    );
  const loadedSet = async () => {
    const seen = [];
    for (const label of LABELS) if (await loaded(label)) seen.push(label);
    return seen;
  };

  test("load only when first needed: the ring's when shown, the toast's when a countdown starts", async () => {
    await skipTour(app); // the overlay's canvas is up
    assert.deepEqual(await loadedSet(), ["main"], "nothing but the overlay loads while idle");

    assert.deepEqual(await app.invoke("main", "toggle_cursor_highlight"), { ok: true, value: null });
    await waitFor("the ring drawn", () =>
      app.eval("cursor-highlight", "return !!document.querySelector('[data-testid=cursor-ring-view]')"),
    );
    assert.deepEqual(await loadedSet(), ["main", "cursor-highlight"]);

    assert.deepEqual(await app.invoke("main", "start_timer", { seconds: 600 }), { ok: true, value: null });
    await waitFor("the toast's page, listening before the countdown ends", () => loaded("timer-toast"));
    assert.equal((await app.state("timer-toast")).mapped, false, "the toast itself waits for the end");
    assert.deepEqual(await loadedSet(), ["main", "cursor-highlight", "timer-toast"]);
    await app.invoke("main", "reset_timer");
  });
});
