// The overlay on a real two-monitor display (Xorg with the dummy driver): it covers the
// pointer's monitor when shown, moves on with Ctrl+Shift+M, goes to the primary when its monitor
// is switched off, and the ring and the disc stay on the pointer on both, at scale 1 and 2.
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

const RING = "cursor-highlight";
const DISC = "cursor-circle-highlight";

// Device-like motion at the end, which the highlights follow as well as a warp.
async function movePointer([x, y]) {
  await run("xdotool", ["mousemove", String(x - 1), String(y - 1)]);
  await run("xdotool", ["mousemove_relative", "--", "1", "1"]);
}

// Within a pixel: GTK places windows on logical pixels, so at scale 2 a window that should sit
// on an odd physical pixel sits on the one beside it.
async function waitForCentre(app, label, [x, y]) {
  const tolerance = 1;
  await waitFor(`${label} around ${x},${y}`, async () => {
    const s = await app.state(label);
    const centre = [s.x + s.width / 2, s.y + s.height / 2];
    if (s.mapped && Math.abs(centre[0] - x) <= tolerance && Math.abs(centre[1] - y) <= tolerance) {
      return true;
    }
    throw new Error(`mapped ${s.mapped}, centre ${centre}`);
  });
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
    for (const point of [[2600, 400], [300, 700], [3150, 50]]) {
      await movePointer(point);
      await waitForCentre(app, RING, point);
    }
    await key("ctrl+shift+c");
    await waitFor("the ring hidden", async () => !(await app.state(RING)).mapped);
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

// GTK 3 on X11 has one scale factor for the whole screen: GDK_SCALE=2 halves every logical
// size, and the app still has to place its windows on physical pixels.
describe("two monitors at a scale factor of 2", { skip: missing ?? false }, () => {
  let server;
  let app;
  before(async () => {
    server = await startDummyXorg();
    process.env.DISPLAY = server.display;
    await run("xdotool", ["mousemove", "200", "200"]);
    app = await App.start({ env: { GDK_SCALE: "2" } });
    await skipTour(app);
  });
  after(async () => {
    await app?.dispose();
    await server?.stop();
  });

  test("the overlay covers the pointer's monitor, its page in logical pixels", async () => {
    await waitForGeometry(app, FIRST, "the overlay on the first monitor at start");
    await showWithPointerAt(app, [2500, 300]);
    await waitForGeometry(app, SECOND, "the overlay on the second monitor");
    await waitForPageSize(app, [640, 400]);
    await key("ctrl+shift+m");
    await waitForGeometry(app, FIRST, "the overlay moved to the first monitor");
    await waitForPageSize(app, [960, 540]);
  });

  test("the ring and the disc stay centred on the pointer on both monitors", async () => {
    const points = [[2600, 400], [301, 701], [3151, 51], [1919, 1079]];
    for (const [label, combination] of [[RING, "ctrl+shift+c"], [DISC, "ctrl+shift+x"]]) {
      await key(combination);
      for (const point of points) {
        await movePointer(point);
        await waitForCentre(app, label, point);
      }
      await key(combination);
      await waitFor(`${label} hidden`, async () => !(await app.state(label)).mapped);
    }
  });
});
