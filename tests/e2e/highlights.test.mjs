// The cursor ring and the circle highlight on a real X server: switched by real key presses and
// the tray, kept on the pointer, letting clicks through, drawn in the colour the page was given.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App, waitFor, run, skipTour, rootPixel } from "./support/app.mjs";
import { focusNothing, startTrayWatcher, trayItemOf } from "./support/desktop.mjs";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// Keystrokes closer together than the 300 ms debounce would count once.
const KEYSTROKE_GAP = 400;

// Menu entries by label; their shortcuts are a separate property.
const ITEM = {
  showRing: "Show Cursor Highlight",
  hideRing: "Hide Cursor Highlight",
  showCircle: "Show Circle Highlight",
  hideCircle: "Hide Circle Highlight",
};

const RING = "cursor-highlight";
const CIRCLE = "cursor-circle-highlight";

async function topLeft(app, label) {
  const s = await app.state(label);
  return s.mapped ? [s.x, s.y] : null;
}

async function waitForTopLeft(app, label, expected) {
  await waitFor(`${label} at ${expected}`, async () => {
    const at = await topLeft(app, label);
    if (at?.join() === expected.join()) return true;
    throw new Error(`at ${at}`);
  });
}

const shapeStyle = (app, label, testId) =>
  app.eval(
    label,
    `const s = getComputedStyle(document.querySelector('[data-testid="${testId}"] > *'));
     return { border: s.borderTopColor, background: s.backgroundColor };`,
  );

describe("highlights", () => {
  let app;
  let watcher;
  let tray;
  before(async () => {
    watcher = await startTrayWatcher();
    app = await App.start();
    await skipTour(app);
    tray = await trayItemOf(watcher, app);
    await focusNothing();
    await run("xdotool", ["mousemove", "200", "200"]);
  });
  after(async () => {
    await app?.dispose();
    await watcher?.stop();
  });

  test("Ctrl+Shift+C shows the ring on the pointer and it follows the pointer's motion", async () => {
    await run("xdotool", ["key", "ctrl+shift+c"]);
    await waitForTopLeft(app, RING, [145, 145]);
    await waitFor("the item retitled", () => tray.entry(ITEM.hideRing));

    // Device motion, in steps too small for pointer acceleration.
    await run("xdotool", ["mousemove", "997", "697"]);
    for (let i = 0; i < 3; i++) await run("xdotool", ["mousemove_relative", "1", "1"]);
    await waitForTopLeft(app, RING, [945, 645]);
  });

  test("a pointer warped by a program is found too", async () => {
    await run("xdotool", ["mousemove", "400", "300"]);
    await waitForTopLeft(app, RING, [345, 245]);
    await run("xdotool", ["mousemove", "1000", "700"]);
    await waitForTopLeft(app, RING, [945, 645]);
  });

  test("a click at the pointer goes through the ring and the disc to the overlay", async () => {
    await app.eval(
      "main",
      `window.__clicks = [];
       addEventListener("pointerdown", (e) => window.__clicks.push([e.screenX, e.screenY]), true);
       return null;`,
    );
    await run("xdotool", ["mousemove", "950", "650"]);
    await waitForTopLeft(app, RING, [895, 595]);
    // The disc is painted right under the pointer, above the overlay.
    assert.deepEqual(await app.invoke("main", "toggle_cursor_circle_highlight"), { ok: true, value: null });
    await waitForTopLeft(app, CIRCLE, [921, 621]);
    await run("xdotool", ["click", "1"]);
    await waitFor("the click in the overlay", () => app.eval("main", "return window.__clicks.length > 0"));
    assert.deepEqual(await app.eval("main", "return window.__clicks[0]"), [950, 650]);
    assert.deepEqual(await app.invoke("main", "toggle_cursor_circle_highlight"), { ok: true, value: null });
    await waitFor("circle hidden", async () => (await topLeft(app, CIRCLE)) === null);
  });

  test("the ring takes the colour the page sends and refuses what is not #RRGGBB", async () => {
    assert.deepEqual(await shapeStyle(app, RING, "cursor-ring-view"), {
      border: "rgb(0, 255, 0)",
      background: "rgba(0, 0, 0, 0)",
    });
    assert.deepEqual(await app.invoke("main", "set_cursor_highlight_color", { color: "#FF8800" }), {
      ok: true,
      value: null,
    });
    await waitFor("an orange ring", async () =>
      (await shapeStyle(app, RING, "cursor-ring-view")).border === "rgb(255, 136, 0)",
    );
    assert.deepEqual(await app.invoke("main", "set_cursor_highlight_color", { color: "red" }), {
      ok: false,
      error: "Invalid hex color: red",
    });
    assert.equal((await shapeStyle(app, RING, "cursor-ring-view")).border, "rgb(255, 136, 0)");
  });

  test("the ring stays above the overlay when the overlay comes back to the front", async () => {
    await run("xdotool", ["mousemove", "500", "400"]);
    await waitForTopLeft(app, RING, [445, 345]);
    const opaque = (r, g, b) => app.invoke("main", "set_window_opacity", { opacity: 1, r, g, b });
    assert.deepEqual(await opaque(0, 0, 255), { ok: true, value: null });
    // The outline's left edge, 5 px inside the ring's window.
    const onOutline = () => rootPixel(450, 400);
    const ring = (await shapeStyle(app, RING, "cursor-ring-view")).border.match(/\d+/g).map(Number);
    await waitFor("the ring over the blue overlay", async () => (await onOutline()).join() === ring.join());
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay hidden", async () => !(await app.state("main")).mapped);
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay shown", async () => (await app.state("main")).mapped);
    await waitFor("the ring still over it", async () => {
      const seen = await onOutline();
      if (seen.join() === ring.join()) return true;
      throw new Error(`pixel ${seen}`);
    });
    await opaque(0, 0, 0).then(() => app.invoke("main", "set_window_opacity", { opacity: 0, r: 0, g: 0, b: 0 }));
  });

  test("the ring goes with a second keystroke; the page's switch keeps the tray item in step", async () => {
    await pause(KEYSTROKE_GAP);
    await run("xdotool", ["key", "ctrl+shift+c"]);
    await waitFor("ring hidden", async () => (await topLeft(app, RING)) === null);
    await waitFor("the item retitled", () => tray.entry(ITEM.showRing));

    assert.deepEqual(await app.invoke("main", "toggle_cursor_highlight"), { ok: true, value: null });
    await waitFor("ring shown", async () => (await topLeft(app, RING)) !== null);
    await waitFor("item retitled", () => tray.entry(ITEM.hideRing));
    await tray.click(ITEM.hideRing);
    await waitFor("ring hidden", async () => (await topLeft(app, RING)) === null);
  });

  test("Ctrl+Shift+X and the tray item switch the circle, centred on the pointer", async () => {
    await run("xdotool", ["mousemove", "1000", "700"]);
    await run("xdotool", ["key", "ctrl+shift+x"]);
    await waitForTopLeft(app, CIRCLE, [971, 671]);
    const disc = await shapeStyle(app, CIRCLE, "circle-highlight-view");
    assert.equal(disc.background, "rgb(255, 224, 102)");
    await waitFor("the item retitled", () => tray.entry(ITEM.hideCircle));
    await tray.click(ITEM.hideCircle);
    await waitFor("circle hidden", async () => (await topLeft(app, CIRCLE)) === null);
    await waitFor("the item retitled", () => tray.entry(ITEM.showCircle));
  });
});
