import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { shellEmit } from "./support/bridge.mjs";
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

/** @param {import("playwright-core").Page} page */
const reference = (page) =>
  page.getByRole("dialog", { name: "Keyboard Shortcuts" });

/** @param {import("playwright-core").Page} page */
async function showReference(page) {
  await shellEmit(page, "show-shortcuts", null);
  await reference(page).waitFor();
}

/** @param {import("playwright-core").Page} page */
const focusedName = (page) =>
  page.evaluate(() => document.activeElement?.getAttribute("aria-label"));

/**
 * Each row's description and its caps, "or" separators included.
 * @param {import("playwright-core").Page} page
 */
function rows(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll(".shortcuts-row")].map((row) => [
      row.querySelector(".shortcuts-row__description")?.textContent,
      [...row.querySelectorAll(".key-caps > *")].map((c) => c.textContent),
    ]),
  );
}

describe("keyboard shortcuts reference", () => {
  for (const [platform, firstRow] of [
    ["Linux x86_64", ["Ctrl", "Shift", "D"]],
    ["MacIntel", ["⌘", "⇧", "D"]],
  ]) {
    it(`lists every shortcut in the platform's notation (${platform})`, async () => {
      const { context, page, watch } = await site.open({
        beforeLoad: (p) =>
          p.addInitScript((value) => {
            Object.defineProperty(Navigator.prototype, "platform", {
              get: () => value,
            });
          }, platform),
      });
      try {
        await showReference(page);
        const listed = await rows(page);
        assert.equal(listed.length, 29);
        assert.deepEqual(listed[0], ["Show/Hide window", firstRow]);
        assert.equal(
          listed[4][0],
          "Pass clicks through to the desktop (the drawing stays)",
        );
        assert.equal(listed[5][0], "Move the overlay to the next monitor");
        assert.match(
          String(listed[6][0]),
          /^Pointer mode: laser, spotlight, magnifier/,
        );
        assert.deepEqual(listed[10], ["Selection tool", ["V", "or", "1"]]);
        assert.deepEqual(listed[19], ["Eraser tool", ["E", "or", "0"]]);
        assert.deepEqual(listed[21], ["Laser pointer tool", ["K"]]);
        assert.deepEqual(listed[28], ["Delete selected", ["Delete"]]);
        assert.deepEqual(
          await page.locator(".shortcuts-category__title").allTextContents(),
          [
            "Global Shortcuts",
            "In-App Shortcuts",
            "Excalidraw Tools",
            "Excalidraw Actions",
          ],
        );
        assert.deepEqual(await watch.problems(), []);
      } finally {
        await context.close();
      }
    });
  }

  it("keeps the focus inside and closes on Escape, the close button and the backdrop only", async () => {
    const { context, page, watch } = await site.open();
    try {
      await showReference(page);
      assert.equal(await focusedName(page), "Close shortcuts modal");
      // The close button is the panel's only focusable element.
      for (const key of ["Tab", "Shift+Tab", "Tab"]) {
        await page.keyboard.press(key);
        assert.equal(await focusedName(page), "Close shortcuts modal", key);
      }
      // A click on plain text drops the focus; Tab brings it back inside.
      await page.getByText("Show/Hide window").click();
      await page.keyboard.press("Shift+Tab");
      assert.equal(await focusedName(page), "Close shortcuts modal");

      await page.getByRole("heading", { name: "Keyboard Shortcuts" }).click();
      assert.equal(await reference(page).isVisible(), true);
      await page.mouse.click(10, 10);
      await reference(page).waitFor({ state: "detached" });

      await showReference(page);
      await page.keyboard.press("Escape");
      await reference(page).waitFor({ state: "detached" });

      await showReference(page);
      await page.getByRole("button", { name: "Close shortcuts modal" }).click();
      await reference(page).waitFor({ state: "detached" });
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("lays out two columns, one at 1024 px, and wraps the rows at 640 px", async () => {
    const { context, page, watch } = await site.open();
    try {
      await showReference(page);
      const layout = () =>
        page.evaluate(() => {
          const content = document.querySelector(".shortcuts-panel__content");
          const row = document.querySelector(".shortcuts-row");
          const description = row?.querySelector(".shortcuts-row__description");
          const panel = document.querySelector(".shortcuts-panel");
          return {
            columns: getComputedStyle(
              /** @type {Element} */ (content),
            ).gridTemplateColumns.split(" ").length,
            panelShare: Math.round(
              ((panel?.getBoundingClientRect().width ?? 0) /
                window.innerWidth) *
                100,
            ),
            descriptionOwnLine:
              (description?.getBoundingClientRect().width ?? 0) ===
              (row?.getBoundingClientRect().width ?? -1),
          };
        });
      const cases = [
        {
          width: 1280,
          expected: { columns: 2, panelShare: 78, descriptionOwnLine: false },
        },
        {
          width: 1024,
          expected: { columns: 1, panelShare: 92, descriptionOwnLine: false },
        },
        {
          width: 600,
          expected: { columns: 1, panelShare: 96, descriptionOwnLine: true },
        },
      ];
      for (const { width, expected } of cases) {
        await page.setViewportSize({ width, height: 800 });
        await until(
          async () =>
            JSON.stringify(await layout()) === JSON.stringify(expected),
          `the layout at ${width} px: ${JSON.stringify(expected)}, have ${JSON.stringify(await layout())}`,
        );
      }
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
