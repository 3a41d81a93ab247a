// The laser's trail is drawn in a layer of its own above the canvases; it must lie under the
// pointer that draws it, wherever the workspace anchors that layer.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  canvasReady,
  startWorkspaceSite,
  until,
} from "./support/workspace-page.mjs";

/** @type {Awaited<ReturnType<typeof startWorkspaceSite>>} */
let site;

before(async () => {
  site = await startWorkspaceSite();
});

after(async () => {
  await site?.close();
});

describe("the laser pointer", () => {
  it("draws its trail under the pointer", async () => {
    const { context, page } = await site.open();
    try {
      await canvasReady(page);
      await page.keyboard.press("k");
      await page.mouse.move(400, 300);
      await page.mouse.down();
      await page.mouse.move(900, 500, { steps: 12 });
      const trail = await until(
        () =>
          page.evaluate(() => {
            const paths = [...document.querySelectorAll(".SVGLayer path")];
            const boxes = paths
              .map((p) => p.getBoundingClientRect())
              .filter((b) => b.width > 0);
            if (boxes.length === 0) return null;
            const box = {
              left: Math.min(...boxes.map((b) => b.left)),
              top: Math.min(...boxes.map((b) => b.top)),
              right: Math.max(...boxes.map((b) => b.right)),
              bottom: Math.max(...boxes.map((b) => b.bottom)),
            };
            // Events may still be on their way, and the trail trails the pointer a little.
            return box.right >= 850 && box.bottom >= 470 ? box : null;
          }),
        "the laser's trail to reach the pointer",
      );
      await page.mouse.up();
      // The trail may have faded at its start; its newest end is where the pointer is.
      assert.ok(trail.right <= 920, `trail ends at x ${trail.right}`);
      assert.ok(trail.bottom <= 520, `trail ends at y ${trail.bottom}`);
      assert.ok(
        trail.left >= 380 && trail.top >= 280,
        `trail starts at ${trail.left}, ${trail.top}`,
      );
    } finally {
      await context.close();
    }
  });
});
