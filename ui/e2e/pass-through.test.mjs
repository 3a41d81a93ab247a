import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { shellEmit } from "./support/bridge.mjs";
import { callsOf, startExtrasSite } from "./support/extras-page.mjs";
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
 * Which controls can be seen, and where the canvas is.
 * @param {import("playwright-core").Page} page
 */
function view(page) {
  return page.evaluate(() => {
    const seen = (/** @type {string} */ selector) => {
      const element = document.querySelector(selector);
      return !!element && getComputedStyle(element).visibility === "visible";
    };
    const canvas = document.querySelector(".excalidraw canvas");
    return {
      topButtons: seen("[data-testid=hide-window-button]"),
      passButton: seen("[data-testid=pass-through-button]"),
      toolbar: seen(".excalidraw .App-toolbar"),
      sidebar: seen(".sidebar"),
      sidebarButton: seen("[data-testid=sidebar-toggle-button]"),
      tooltip: !!document.querySelector("[data-testid=tooltip]"),
      badge: !!document.querySelector("[data-testid=pass-through-badge]"),
      canvasAt: canvas ? canvas.getBoundingClientRect().left : null,
    };
  });
}

describe("pass-through", () => {
  it("the top button asks for it; while on only the drawing shows, undimmed, and both come back after", async () => {
    const { context, page, watch } = await site.open();
    try {
      await page.keyboard.press("Control+t"); // dimmed
      const before = await view(page);
      assert.deepEqual(
        { ...before, canvasAt: 0 },
        {
          topButtons: true,
          passButton: true,
          toolbar: true,
          sidebar: true,
          sidebarButton: true,
          tooltip: false,
          badge: false,
          canvasAt: 0,
        },
      );

      await page.getByTestId("pass-through-button").click();
      await until(
        async () => (await callsOf(page, "toggle_pass_through")).length === 1,
        "the pass-through command",
      );
      // A tooltip up as clicks start passing through would never hear the
      // pointer leave.
      await page.getByTestId("sidebar-toggle-button").hover();
      await page.getByTestId("tooltip").waitFor();
      // Under a control at the window's edge, yet all of it on screen.
      const tip = await page.getByTestId("tooltip").boundingBox();
      assert.ok(
        tip && tip.x >= 0,
        `the tooltip on screen: ${JSON.stringify(tip)}`,
      );

      await shellEmit(page, "pass-through-changed", { active: true });
      await page.getByTestId("pass-through-badge").waitFor();
      const during = await view(page);
      assert.deepEqual(during, {
        topButtons: false,
        passButton: false,
        toolbar: false,
        sidebar: false,
        sidebarButton: false,
        tooltip: false,
        badge: true,
        canvasAt: before.canvasAt,
      });
      const dimming = await until(async () => {
        const calls = await callsOf(page, "set_window_opacity");
        return calls.length === 3 ? calls.map((c) => c.args.opacity) : null;
      }, "the dimming off");
      assert.deepEqual(dimming, [0, 0.8, 0]);

      await page.mouse.move(640, 500);
      await shellEmit(page, "pass-through-changed", { active: false });
      await page
        .getByTestId("pass-through-badge")
        .waitFor({ state: "detached" });
      assert.deepEqual(await view(page), before);
      const back = await until(async () => {
        const calls = await callsOf(page, "set_window_opacity");
        return calls.length === 4 ? calls.at(-1)?.args.opacity : null;
      }, "the dimming back");
      assert.equal(back, 0.8);
      await until(
        () =>
          page.evaluate(() =>
            document
              .querySelector(".excalidraw-container")
              ?.contains(document.activeElement),
          ),
        "the canvas focused",
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("undimmed stays undimmed after, and the palette runs both new entries", async () => {
    const { context, page, watch } = await site.open();
    try {
      await shellEmit(page, "pass-through-changed", { active: true });
      await page.getByTestId("pass-through-badge").waitFor();
      await shellEmit(page, "pass-through-changed", { active: false });
      await page
        .getByTestId("pass-through-badge")
        .waitFor({ state: "detached" });
      const opacities = (await callsOf(page, "set_window_opacity")).map(
        (c) => c.args.opacity,
      );
      assert.ok(
        opacities.every((o) => o === 0),
        `never dimmed: ${opacities}`,
      );

      for (const [entry, cmd] of [
        ["Pass clicks through", "toggle_pass_through"],
        ["Move to next monitor", "move_to_next_monitor"],
      ]) {
        await page.keyboard.press("Control+k");
        await page.getByRole("option", { name: entry }).click();
        await until(
          async () => (await callsOf(page, cmd)).length === 1,
          `the ${cmd} command`,
        );
      }
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
