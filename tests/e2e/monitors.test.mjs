// The overlay on a real two-monitor display (Xorg with the dummy driver): it covers the
// pointer's monitor when shown, moves on with Ctrl+Shift+M, goes to the primary when its monitor
// is switched off, and the ring stays on the pointer on both.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App, waitFor, run, skipTour } from "./support/app.mjs";
import { dummyXorgMissing, startDummyXorg } from "./support/dummy-xorg.mjs";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// Keystrokes closer together than the 300 ms debounce would count once. The app may handle a
// keystroke late on a busy machine, so the gap runs from when its effect was seen.
const KEYSTROKE_GAP = 400;

const FIRST = { x: 0, y: 0, width: 1920, height: 1080 };
const SECOND = { x: 1920, y: 0, width: 1280, height: 800 };

// Callers wait for each keystroke's effect before the next.
async function key(combination) {
  await pause(KEYSTROKE_GAP);
  await run("xdotool", ["key", combination]);
}

async function waitForGeometry(app, expected, what) {
  await waitFor(what, async () => {
    const s = await app.state("main");
    const at = { x: s.x, y: s.y, width: s.width, height: s.height };
    if (s.mapped && JSON.stringify(at) === JSON.stringify(expected)) return true;
    throw new Error(`mapped ${s.mapped} at ${JSON.stringify(at)}`);
  });
}

async function waitForPageSize(app, expected) {
  await waitFor(`the page at ${expected.join("×")}`, async () => {
    const size = await app.eval("main", "return [innerWidth, innerHeight]");
    if (JSON.stringify(size) === JSON.stringify(expected)) return true;
    throw new Error(`the page at ${size.join("×")}`);
  });
}

// Hides the overlay with Ctrl+Shift+D, moves the pointer, and shows it again with the same key.
async function showWithPointerAt(app, [x, y]) {
  if ((await app.state("main")).mapped) {
    await key("ctrl+shift+d");
    await waitFor("the overlay hidden", async () => !(await app.state("main")).mapped);
  }
  await run("xdotool", ["mousemove", String(x), String(y)]);
  await key("ctrl+shift+d");
}

const missing = dummyXorgMissing();

describe("two monitors", { skip: missing ?? false }, () => {
  let server;
  let app;
  before(async () => {
    server = await startDummyXorg();
    // Every X tool of this file talks to the two-monitor server.
    process.env.DISPLAY = server.display;
    await run("xdotool", ["mousemove", "200", "200"]);
    app = await App.start();
    await skipTour(app);
    // A marker that a page reload would lose.
    await app.eval("main", "window.__sameDocument = true; return null;");
  });
  after(async () => {
    await app?.dispose();
    await server?.stop();
  });

  test("showing covers the monitor that holds the pointer", async () => {
    await waitForGeometry(app, FIRST, "the overlay on the first monitor at start");
    for (const [pointer, geometry, name] of [
      [[2500, 300], SECOND, "second"],
      [[100, 900], FIRST, "first"],
      [[3199, 799], SECOND, "second, in its corner"],
    ]) {
      await showWithPointerAt(app, pointer);
      await waitForGeometry(app, geometry, `the overlay on the ${name} monitor`);
    }
    // The page sized itself to its new window: the canvas fills the smaller monitor.
    await waitForPageSize(app, [1280, 800]);
  });

  test("Ctrl+Shift+M moves the shown overlay to the next monitor and on around", async () => {
    await showWithPointerAt(app, [500, 500]);
    await waitForGeometry(app, FIRST, "the overlay on the first monitor");
    await key("ctrl+shift+m");
    await waitForGeometry(app, SECOND, "the overlay moved to the second monitor");
    await key("ctrl+shift+m");
    await waitForGeometry(app, FIRST, "the overlay back on the first monitor");
    assert.equal(await app.eval("main", "return window.__sameDocument === true"), true);
  });

  test("the ring stays centred on the pointer on both monitors", async () => {
    await key("ctrl+shift+c");
    for (const [x, y] of [[2600, 400], [300, 700], [3150, 50]]) {
      await run("xdotool", ["mousemove_relative", "--", "1", "1"]);
      await run("xdotool", ["mousemove", String(x), String(y)]);
      await run("xdotool", ["mousemove_relative", "--", "1", "1"]);
      await waitFor(`the ring around ${x + 1},${y + 1}`, async () => {
        const s = await app.state("cursor-highlight");
        const centre = [s.x + s.width / 2, s.y + s.height / 2];
        if (s.mapped && Math.abs(centre[0] - (x + 1)) <= 1 && Math.abs(centre[1] - (y + 1)) <= 1) {
          return true;
        }
        throw new Error(`centre ${centre}`);
      });
    }
    await key("ctrl+shift+c");
  });

  test("a monitor switched off under the overlay sends it to the primary, the page kept", async () => {
    await showWithPointerAt(app, [2500, 300]);
    await waitForGeometry(app, SECOND, "the overlay on the second monitor");
    await server.xrandr("--output", "DUMMY1", "--off");
    await waitForGeometry(app, FIRST, "the overlay on the primary monitor");
    assert.equal(await app.eval("main", "return window.__sameDocument === true"), true,
      "the page did not reload");
    await waitForPageSize(app, [1920, 1080]);
  });
});
