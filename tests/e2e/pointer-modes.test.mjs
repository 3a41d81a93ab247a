// The pointer modes on a real X server, over a plain window that keeps counting the clicks and
// keys it gets: what the screen shows around the pointer, and that the window beneath still gets
// its input (only Control+wheel is taken while a mode is on).
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App, waitFor, run, skipTour } from "./support/app.mjs";
import {
  Reporter,
  helperPath,
  startTrayWatcher,
  trayItemOf,
} from "./support/desktop.mjs";
import { screenPixels } from "./support/screen-truth.mjs";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const KEYSTROKE_GAP = 400;
const WIDTH = 1280;
const HEIGHT = 800;
const BLUE = [0x30, 0x80, 0xc0];

const patternWindow = (pattern) =>
  Reporter.start(helperPath(), [
    "pattern-window",
    pattern,
    "0",
    "0",
    String(WIDTH),
    String(HEIGHT),
  ]);

async function pixel(x, y) {
  return [...(await screenPixels({ x, y, width: 1, height: 1 }))];
}

const near = (seen, expected, tolerance = 3) =>
  seen.every((value, i) => Math.abs(value - expected[i]) <= tolerance);

async function waitForPixel(what, x, y, expected, tolerance) {
  await waitFor(what, async () => {
    const seen = await pixel(x, y);
    if (near(seen, expected, tolerance)) return true;
    throw new Error(`(${x}, ${y}) is ${seen}, not ${expected}`);
  });
}

// Lengths of the runs of equal pixels along a row, ignoring the first and last (cut) runs.
function runs(rgb) {
  const out = [];
  let length = 1;
  for (let i = 3; i < rgb.length; i += 3) {
    if (rgb[i] === rgb[i - 3]) {
      length += 1;
    } else {
      out.push(length);
      length = 1;
    }
  }
  return out.slice(1);
}

const whole = { x: 0, y: 0, width: WIDTH, height: HEIGHT };

describe("pointer modes", () => {
  let app;
  let window;
  let watcher;
  let tray;
  const mode = async () =>
    (await app.invoke("main", "get_pointer_modes")).value;
  const setMode = (name) =>
    app.invoke("main", "set_pointer_mode", { mode: name });
  const clicks = () => window.lines.filter((line) => line.click !== undefined);
  const keys = () => window.lines.filter((line) => line.key !== undefined);

  // Switched off, the badge gone and the canvas unmapped: the screen is the desktop's own again.
  async function switchOffAndExpect(desktop) {
    assert.deepEqual((await setMode("off")).ok, true);
    await waitFor("the desktop's exact pixels back", async () => {
      const seen = await screenPixels(whole);
      if (seen.equals(desktop)) return true;
      let differing = 0;
      for (let i = 0; i < seen.length; i++)
        if (seen[i] !== desktop[i]) differing++;
      throw new Error(`${differing} bytes differ`);
    });
  }

  before(async () => {
    watcher = await startTrayWatcher();
    app = await App.start();
    await skipTour(app);
    tray = await trayItemOf(watcher, app);
    // The modes work over whatever is on screen; here the overlay is out of the way.
    await app.invoke("main", "toggle_window_visibility");
    await waitFor(
      "overlay hidden",
      async () => !(await app.state("main")).mapped,
    );
  });
  after(async () => {
    await window?.stop();
    await app?.dispose();
    await watcher?.stop();
  });

  test("the tray item steps through the modes and names the one that is on", async () => {
    await tray.click("Pointer Mode: Off");
    await waitFor("laser", async () => (await mode()).mode === "laser");
    await waitFor("the item retitled", () => tray.entry("Pointer Mode: Laser"));
    await tray.click("Pointer Mode: Laser");
    await waitFor("spotlight", async () => (await mode()).mode === "spotlight");
    await waitFor("the item retitled", () =>
      tray.entry("Pointer Mode: Spotlight"),
    );
    await setMode("off");
    await waitFor("the item retitled", () => tray.entry("Pointer Mode: Off"));
  });

  test("spotlight: clear around the pointer, dimmed by the set factor beyond; clicks and keys still reach the window", async () => {
    window = await patternWindow("3080c0");
    await run("xdotool", ["mousemove", "640", "400"]);
    await waitForPixel("the window on screen", 640, 400, BLUE, 0);
    const desktop = await screenPixels(whole);

    // The key steps through the modes: laser, then spotlight.
    await run("xdotool", ["key", "ctrl+shift+l"]);
    await waitFor("laser", async () => (await mode()).mode === "laser");
    await pause(KEYSTROKE_GAP);
    await run("xdotool", ["key", "ctrl+shift+l"]);
    await waitFor("spotlight", async () => (await mode()).mode === "spotlight");

    const dimmed = BLUE.map((c) => c * (1 - 0.6));
    await waitForPixel("dimmed 400 px away", 1040, 400, dimmed);
    assert.deepEqual(
      await pixel(670, 400),
      BLUE,
      "30 px from the pointer is the window's own colour",
    );

    const before = clicks().length;
    await run("xdotool", ["click", "1"]);
    await run("xdotool", ["key", "a"]);
    await waitFor(
      "the click and the key in the window",
      () => clicks().length > before && keys().length > 0,
    );
    assert.deepEqual([clicks().at(-1).x, clicks().at(-1).y], [640, 400]);

    // Control+wheel grows the circle and is not passed on; a plain wheel turn is.
    const radius = (await mode()).spotlightRadius;
    const clicksBefore = clicks().length;
    await run("xdotool", [
      "keydown",
      "ctrl",
      "click",
      "4",
      "click",
      "4",
      "keyup",
      "ctrl",
    ]);
    await waitFor(
      "a larger circle",
      async () => (await mode()).spotlightRadius === radius + 40,
    );
    await waitForPixel("clear further out", 640 + radius + 30, 400, BLUE, 0);
    await run("xdotool", ["click", "4"]);
    await waitFor(
      "the plain wheel turn in the window",
      () => clicks().length === clicksBefore + 1,
    );
    assert.equal(clicks().at(-1).button, 4);

    // The settings' dimming, as the settings dialog hands it over.
    const settings = await mode();
    delete settings.mode;
    const set = await app.invoke("main", "set_pointer_mode_settings", {
      ...settings,
      spotlightDim: 0.3,
    });
    assert.equal(set.ok, true, set.error);
    await waitForPixel(
      "dimmed by 0.3",
      1040,
      400,
      BLUE.map((c) => c * 0.7),
    );
    await app.invoke("main", "set_pointer_mode_settings", settings);

    await switchOffAndExpect(desktop);
    await window.stop();
    window = null;
  });

  test("spotlight over the shown overlay passing clicks through, also when it is shown later", async () => {
    window = await patternWindow("3080c0");
    await run("xdotool", ["mousemove", "640", "400"]);
    await waitForPixel("the window on screen", 640, 400, BLUE, 0);
    const dimmed = BLUE.map((c) => c * (1 - 0.6));
    await setMode("spotlight");
    await waitForPixel("dimmed 400 px away", 1040, 400, dimmed);

    // The overlay mapped afterwards, passing clicks through: the spotlight stays on screen and a
    // click still reaches the window.
    await app.invoke("main", "toggle_window_visibility");
    await waitFor(
      "overlay shown",
      async () => (await app.state("main")).mapped,
    );
    assert.equal((await app.invoke("main", "toggle_pass_through")).ok, true);
    await run("xdotool", ["mousemove_relative", "1", "0"]);
    await run("xdotool", ["mousemove_relative", "--", "-1", "0"]);
    await waitForPixel("dimmed over the overlay", 1040, 400, dimmed);
    assert.deepEqual(await pixel(670, 400), BLUE);
    const before = clicks().length;
    await run("xdotool", ["click", "1"]);
    await waitFor("the click in the window", () => clicks().length > before);

    assert.equal((await app.invoke("main", "toggle_pass_through")).ok, true);
    await app.invoke("main", "toggle_window_visibility");
    await waitFor(
      "overlay hidden",
      async () => !(await app.state("main")).mapped,
    );
    await setMode("off");
    await waitForPixel("the spotlight gone", 1040, 400, BLUE, 0);
    await window.stop();
    window = null;
  });

  test("magnifier at 2x doubles a checkerboard's period inside the lens only", async () => {
    window = await patternWindow("checker8");
    await run("xdotool", ["mousemove", "644", "404"]);
    await waitForPixel("the checkerboard on screen", 644, 404, [0, 0, 0], 0);
    const desktop = await screenPixels(whole);
    assert.deepEqual((await setMode("magnifier")).value.mode, "magnifier");
    assert.equal((await mode()).lensZoom, 2);
    // A row through the lens, well inside its 150 px radius.
    const row = { x: 644 - 100, y: 410, width: 200, height: 1 };
    await waitFor("16 px squares in the lens", async () => {
      const lengths = runs(await screenPixels(row));
      if (lengths.length > 4 && lengths.every((n) => n === 16)) return true;
      throw new Error(`runs ${lengths}`);
    });
    const outside = runs(
      await screenPixels({ x: 1000, y: 410, width: 200, height: 1 }),
    );
    assert.ok(
      outside.every((n) => n === 8),
      `outside the lens: ${outside}`,
    );

    // Control+wheel zooms to 4x: 32 px squares.
    await run("xdotool", [
      "keydown",
      "ctrl",
      "click",
      "4",
      "click",
      "4",
      "click",
      "4",
      "click",
      "4",
      "click",
      "4",
      "click",
      "4",
      "click",
      "4",
      "click",
      "4",
      "keyup",
      "ctrl",
    ]);
    await waitFor("4x", async () => (await mode()).lensZoom === 4);
    await waitFor("32 px squares in the lens", async () => {
      const lengths = runs(await screenPixels(row));
      if (lengths.length >= 3 && lengths.every((n) => n === 32)) return true;
      throw new Error(`runs ${lengths}`);
    });

    await switchOffAndExpect(desktop);
    await window.stop();
    window = null;
  });

  test("laser: a trail behind the moving pointer that is gone 1.5 s after it stops", async () => {
    window = await patternWindow("3080c0");
    await run("xdotool", ["mousemove", "300", "300"]);
    await waitForPixel("the window on screen", 300, 300, BLUE, 0);
    const desktop = await screenPixels(whole);
    await setMode("laser");
    await waitFor(
      "the dot on the pointer",
      async () => !near(await pixel(300, 300), BLUE, 0),
    );
    // Device-like motion in small steps along a row.
    for (let i = 0; i < 30; i++)
      await run("xdotool", ["mousemove_relative", "10", "0"]);
    const stopped = Date.now();
    const path = { x: 310, y: 300, width: 260, height: 1 };
    const onPath = async () => {
      const seen = await screenPixels(path);
      let trail = 0;
      for (let i = 0; i < seen.length; i += 3) {
        if (!near([seen[i], seen[i + 1], seen[i + 2]], BLUE, 0)) trail++;
      }
      return trail;
    };
    assert.ok((await onPath()) > 0, "a trail behind the pointer");
    await waitFor("the trail faded", async () => (await onPath()) === 0, {
      timeout: 3000,
    });
    assert.ok(
      Date.now() - stopped <= 1500,
      `faded ${Date.now() - stopped} ms after the pointer stopped`,
    );
    // The dot stays on the resting pointer.
    assert.ok(!near(await pixel(600, 300), BLUE, 0));

    await switchOffAndExpect(desktop);
    await window.stop();
    window = null;
  });
});
