import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { startExtrasSite } from "./support/extras-page.mjs";
import { until } from "./support/workspace-page.mjs";

/** @type {Awaited<ReturnType<typeof startExtrasSite>>} */
let site;

before(async () => {
  site = await startExtrasSite();
});

after(async () => {
  await site?.close();
});

/**
 * Families and weights of the loaded font faces, e.g. "Inter 600".
 * @param {import("playwright-core").Page} page
 */
const loadedFaces = (page) =>
  page.evaluate(() =>
    [...document.fonts]
      .filter((face) => face.status === "loaded")
      .map((face) => `${face.family.replace(/"/g, "")} ${face.weight}`),
  );

describe("panel warm-up", () => {
  it("loads the palette's and the settings dialog's fonts once the canvas is up, with no panel opened", async () => {
    const { context, page, watch } = await site.open();
    try {
      const wanted = ["Inter 400", "Inter 600", "DM Sans 600"];
      await until(
        async () => {
          const loaded = await loadedFaces(page);
          return wanted.every((face) => loaded.includes(face));
        },
        `the faces ${wanted.join(", ")}`,
      );
      assert.equal(
        await page.evaluate(() =>
          document.querySelector(
            ".command-palette, [data-testid=settings-dialog], [data-testid=shortcuts-modal]",
          ),
        ),
        null,
        "no panel was opened to load them",
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
