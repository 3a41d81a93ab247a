// The canvas kit's drawing layers as the workspace sets them up: the laser's trail lies under
// the pointer wherever the workspace anchors its layer, and the kit's whole-canvas clears, which
// are narrowed to what was drawn since the last one, still leave a canvas empty after any drawing.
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

// Each case draws on a kit-classed 400x300 canvas (2D context `c`, a 40x30 red image `img`);
// then the canvas is cleared whole, the way the kit does, at twice the scale.
const CASES = {
  "an image at a fractional position": "c.drawImage(img, 10.5, 20.25, 40, 30);",
  "an image at its own size": "c.drawImage(img, 300, 250);",
  "part of an image, scaled":
    "c.drawImage(img, 5, 5, 20, 20, 100, 100, 90, 70);",
  "a rotated image":
    "c.translate(200, 150); c.rotate(0.7); c.drawImage(img, -20, -15, 40, 30);",
  "an image with a shadow":
    "c.shadowColor = 'black'; c.shadowBlur = 12; c.drawImage(img, 10, 10, 40, 30);",
  "an image, then a path":
    "c.drawImage(img, 10, 10, 40, 30); c.fillStyle = 'red'; c.fillRect(350, 250, 30, 30);",
  "images drawn over two clears":
    "c.drawImage(img, 10, 10, 40, 30); c.clearRect(0, 0, 400, 300); c.drawImage(img, 300, 200, 40, 30);",
};

describe("clearing a kit canvas whole", () => {
  it("leaves it empty whatever was drawn on it", async () => {
    const { context, page } = await site.open();
    try {
      await canvasReady(page);
      for (const [name, draw] of Object.entries(CASES)) {
        const leftOver = await page.evaluate((draw) => {
          const img = document.createElement("canvas");
          img.width = 40;
          img.height = 30;
          const ic = /** @type {CanvasRenderingContext2D} */ (
            img.getContext("2d")
          );
          ic.fillStyle = "red";
          ic.fillRect(0, 0, 40, 30);
          const canvas = document.createElement("canvas");
          canvas.className = "excalidraw__canvas";
          canvas.width = 400;
          canvas.height = 300;
          const c = /** @type {CanvasRenderingContext2D} */ (
            canvas.getContext("2d")
          );
          c.clearRect(0, 0, 400, 300);
          c.save();
          new Function("c", "img", draw)(c, img);
          c.restore();
          c.setTransform(1, 0, 0, 1, 0, 0);
          c.scale(2, 2);
          c.clearRect(0, 0, 200, 150);
          c.setTransform(1, 0, 0, 1, 0, 0);
          const { data } = c.getImageData(0, 0, 400, 300);
          let count = 0;
          for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) count++;
          return count;
        }, draw);
        assert.equal(leftOver, 0, `${name}: ${leftOver} pixels left`);
      }
    } finally {
      await context.close();
    }
  });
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
