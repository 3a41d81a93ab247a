import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { shellEmit } from "./support/bridge.mjs";
import { TOUR_COMPLETED_KEY, startExtrasSite } from "./support/extras-page.mjs";
import { canvasReady, until } from "./support/workspace-page.mjs";

/** @type {Awaited<ReturnType<typeof startExtrasSite>>} */
let site;

before(async () => {
  site = await startExtrasSite();
});

after(async () => {
  await site?.close();
});

/** @param {import("playwright-core").Page} page */
const popover = (page) => page.locator(".driver-popover");

/** @param {import("playwright-core").Page} page */
async function shownStep(page) {
  await popover(page).waitFor();
  return {
    title: await page.locator(".driver-popover-title").textContent(),
    progress: await page.locator(".driver-popover-progress-text").textContent(),
  };
}

/**
 * Moves on with the Next button (the arrow keys are ignored while a step
 * is still moving in) and waits for the following step.
 * @param {import("playwright-core").Page} page
 */
async function next(page) {
  const before = (await shownStep(page)).progress;
  await page.getByRole("button", { name: "Next" }).click();
  return until(async () => {
    const now = await shownStep(page);
    return now.progress !== before ? now : null;
  }, `the step after ${before}`);
}

/** @param {import("playwright-core").Page} page */
const storedFlag = (page) =>
  page.evaluate((key) => localStorage.getItem(key), TOUR_COMPLETED_KEY);

// When the canvas and the tour's popover first appeared, in page time.
/** @param {import("playwright-core").Page} page */
function recordAppearances(page) {
  return page.addInitScript(() => {
    const seen = /** @type {Record<string, number>} */ ({});
    /** @type {any} */ (window).__appeared = seen;
    new MutationObserver(() => {
      for (const [name, selector] of [
        ["canvas", ".excalidraw canvas.interactive"],
        ["popover", ".driver-popover"],
      ]) {
        if (!(name in seen) && document.querySelector(selector)) {
          seen[name] = performance.now();
        }
      }
    }).observe(document, { childList: true, subtree: true });
  });
}

/**
 * The cut-out of the dimmed area once it has settled, as [left, top, radius].
 * @param {import("playwright-core").Page} page
 */
function settledCutOut(page) {
  const read = () =>
    page.evaluate(() => {
      const d = document
        .querySelector(".driver-overlay path")
        ?.getAttribute("d");
      const m = /Z\s*M([\d.-]+),([\d.-]+) h[\d.-]+ a([\d.-]+)/.exec(d ?? "");
      return m ? m.slice(1).map(Number) : null;
    });
  let last = "";
  return until(async () => {
    const now = JSON.stringify(await read());
    const settled = now !== "null" && now === last;
    last = now;
    return settled ? JSON.parse(now) : null;
  }, "the highlight to settle");
}

describe("guided tour", () => {
  it("starts by itself 300 ms after the canvas on a first run; closing it completes it for good", async () => {
    const { context, page, watch } = await site.open({
      firstRun: true,
      beforeLoad: recordAppearances,
    });
    try {
      assert.deepEqual(await shownStep(page), {
        title: "Welcome to Inkveil",
        progress: "1 / 20",
      });
      const appeared = await page.evaluate(
        () => /** @type {any} */ (window).__appeared,
      );
      const delay = appeared.popover - appeared.canvas;
      assert.ok(
        delay >= 300 && delay < 3000,
        `started ${delay} ms after the canvas`,
      );
      assert.equal(
        await page.locator(".driver-popover-prev-btn").isDisabled(),
        true,
      );
      assert.equal(await storedFlag(page), null);

      await page.locator(".driver-popover-close-btn").click();
      await popover(page).waitFor({ state: "detached" });
      assert.equal(await storedFlag(page), "true");

      // The next load leaves the tour alone: the update check, held back while
      // a tour is pending or running, comes and finds no tour on screen.
      const requests = site.server.versionRequests.length;
      await page.reload({ waitUntil: "load" });
      await canvasReady(page);
      await until(
        async () => site.server.versionRequests.length > requests,
        "the update check after the load",
      );
      assert.equal(await popover(page).count(), 0);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("frames tools closely and everything else with room, and ends on Start drawing", async () => {
    const { context, page, watch } = await site.open({ firstRun: true });
    try {
      await next(page);
      const canvas = await page.getByTestId("tutorial-canvas").boundingBox();
      // Padding 12 and radius 12: the path starts 12 px left of the box plus the radius.
      assert.deepEqual(await settledCutOut(page), [
        canvas?.x,
        (canvas?.y ?? 0) - 12,
        12,
      ]);

      assert.equal((await next(page)).title, "Select and move");
      const proxy = await page.locator("#driver-toolbar-proxy").boundingBox();
      const tool = await page.getByTestId("toolbar-selection").boundingBox();
      assert.deepEqual(
        [proxy?.x, proxy?.y, proxy?.width, proxy?.height],
        [
          (tool?.x ?? 0) + 2,
          (tool?.y ?? 0) - 8,
          (tool?.width ?? 0) + 16,
          (tool?.height ?? 0) + 16,
        ],
      );
      assert.deepEqual(await settledCutOut(page), [
        (proxy?.x ?? 0) - 4 + 6,
        (proxy?.y ?? 0) - 4,
        6,
      ]);

      let step = await shownStep(page);
      while (step.progress !== "20 / 20") step = await next(page);
      assert.equal(step.title, "You are ready");
      await page.getByRole("button", { name: "Start drawing" }).click();
      await popover(page).waitFor({ state: "detached" });
      assert.equal(await page.locator("#driver-toolbar-proxy").count(), 0);
      assert.equal(await storedFlag(page), "true");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("show-shortcuts ends a running tour; show-tutorial does nothing while one runs", async () => {
    const { context, page, watch } = await site.open({ firstRun: true });
    try {
      assert.equal((await next(page)).progress, "2 / 20");
      // A start would show its first step at once.
      await shellEmit(page, "show-tutorial", null);
      assert.equal((await shownStep(page)).progress, "2 / 20");

      await shellEmit(page, "show-shortcuts", null);
      await page.getByRole("dialog", { name: "Keyboard Shortcuts" }).waitFor();
      assert.equal(await popover(page).count(), 0);
      assert.equal(await storedFlag(page), "true");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("replays from show-tutorial, closing the reference first; with the sidebar open it has 19 steps", async () => {
    const { context, page, watch } = await site.open();
    try {
      await page.getByTestId("sidebar-toggle-button").click();
      await page
        .locator(".excalidraw .App-menu__left")
        .waitFor({ state: "hidden" });
      await shellEmit(page, "show-shortcuts", null);
      await page.getByRole("dialog", { name: "Keyboard Shortcuts" }).waitFor();

      await shellEmit(page, "show-tutorial", null);
      assert.deepEqual(await shownStep(page), {
        title: "Welcome to Inkveil",
        progress: "1 / 19",
      });
      assert.equal(
        await page.getByRole("dialog", { name: "Keyboard Shortcuts" }).count(),
        0,
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
