// The pointer modes on a real two-monitor display (Xorg with the dummy driver): the spotlight
// goes with the pointer onto the other monitor and leaves nothing behind on the first.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App, waitFor, run, skipTour } from "./support/app.mjs";
import { Reporter, helperPath } from "./support/desktop.mjs";
import { dummyXorgMissing, startDummyXorg } from "./support/dummy-xorg.mjs";
import { screenPixels } from "./support/screen-truth.mjs";

const BLUE = [0x30, 0x80, 0xc0];
const DIMMED = BLUE.map((c) => c * 0.4);

async function waitForPixel(what, x, y, expected, tolerance = 3) {
  await waitFor(what, async () => {
    const seen = [...(await screenPixels({ x, y, width: 1, height: 1 }))];
    if (seen.every((v, i) => Math.abs(v - expected[i]) <= tolerance))
      return true;
    throw new Error(`(${x}, ${y}) is ${seen}, not ${expected}`);
  });
}

// Device-like motion at the end, which the modes follow.
async function movePointer(x, y) {
  await run("xdotool", ["mousemove", String(x - 1), String(y)]);
  await run("xdotool", ["mousemove_relative", "1", "0"]);
}

describe(
  "pointer modes on two monitors",
  { skip: dummyXorgMissing() ?? false },
  () => {
    let server;
    let app;
    let window;
    before(async () => {
      server = await startDummyXorg();
      process.env.DISPLAY = server.display;
      await run("xdotool", ["mousemove", "500", "500"]);
      app = await App.start();
      await skipTour(app);
      await app.invoke("main", "toggle_window_visibility");
      await waitFor(
        "overlay hidden",
        async () => !(await app.state("main")).mapped,
      );
      window = await Reporter.start(helperPath(), [
        "pattern-window",
        "3080c0",
        "0",
        "0",
        "3200",
        "1080",
      ]);
    });
    after(async () => {
      await window?.stop();
      await app?.dispose();
      await server?.stop();
    });

    test("the spotlight follows the pointer onto the second monitor", async () => {
      await waitForPixel("the window on the first monitor", 900, 500, BLUE, 0);
      assert.equal(
        (await app.invoke("main", "set_pointer_mode", { mode: "spotlight" }))
          .ok,
        true,
      );
      await waitForPixel("dimmed on the first monitor", 900, 500, DIMMED);
      await waitForPixel("not on the second yet", 2500, 400, BLUE, 0);

      await movePointer(2500, 400);
      await waitForPixel("dimmed on the second monitor", 2900, 400, DIMMED);
      await waitForPixel("clear around the pointer there", 2530, 400, BLUE, 0);
      await waitForPixel(
        "nothing left on the first monitor",
        900,
        500,
        BLUE,
        0,
      );

      await app.invoke("main", "set_pointer_mode", { mode: "off" });
      await waitForPixel(
        "the second monitor's own pixels back",
        2900,
        400,
        BLUE,
        0,
      );
    });
  },
);
