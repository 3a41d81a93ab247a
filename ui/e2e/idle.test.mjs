// The overlay sits on screen for a whole talk: once nothing moves, the page
// must stop asking for animation frames, or it burns a share of a core.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { drawStroke, startWorkspaceSite } from "./support/workspace-page.mjs";

const DEADLINE_MS = 15_000;
const QUIET_MS = 1_000;

/** @type {Awaited<ReturnType<typeof startWorkspaceSite>>} */
let site;

before(async () => {
  site = await startWorkspaceSite();
});

after(async () => {
  await site?.close();
});

/**
 * Waits for a stretch of QUIET_MS in which the page requested no frame.
 * @param {import("playwright-core").Page} page
 */
async function waitForQuiet(page) {
  const end = Date.now() + DEADLINE_MS;
  let before = await page.evaluate(() => /** @type {any} */ (window).__frames);
  for (;;) {
    await sleep(QUIET_MS);
    const now = await page.evaluate(() => /** @type {any} */ (window).__frames);
    if (now === before) return;
    if (Date.now() > end) {
      assert.fail(
        `still ${now - before} frames a second after ${DEADLINE_MS} ms`,
      );
    }
    before = now;
  }
}

describe("an idle overlay", () => {
  it("requests no animation frames once the canvas has settled, after drawing and after the laser", async () => {
    const { context, page } = await site.open();
    try {
      // Counted from the page's first script on.
      await page.addInitScript(() => {
        const w = /** @type {any} */ (window);
        w.__frames = 0;
        const request = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => {
          w.__frames += 1;
          return request(callback);
        };
      });
      await page.reload({ waitUntil: "load" });
      await page.locator(".excalidraw canvas.interactive").waitFor();
      await waitForQuiet(page);

      await drawStroke(page);
      await waitForQuiet(page);

      await page.keyboard.press("k"); // the laser pointer
      await page.mouse.move(500, 400);
      await page.mouse.down();
      await page.mouse.move(700, 450, { steps: 10 });
      await page.mouse.up();
      await waitForQuiet(page);
    } finally {
      await context.close();
    }
  });
});
