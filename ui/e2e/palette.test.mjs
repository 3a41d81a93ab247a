import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { callsOf, startExtrasSite } from "./support/extras-page.mjs";
import { drawStroke, until } from "./support/workspace-page.mjs";

/** @type {Awaited<ReturnType<typeof startExtrasSite>>} */
let site;

before(async () => {
  site = await startExtrasSite();
});

after(async () => {
  await site?.close();
});

/** @param {import("playwright-core").Page} page */
const palette = (page) =>
  page.getByRole("dialog", { name: "Inkveil command palette" });

/** @param {import("playwright-core").Page} page */
async function openPalette(page) {
  await page.keyboard.press("Control+k");
  await palette(page).waitFor();
  return page.getByPlaceholder("Type a command...");
}

/**
 * The listed entries' labels and the group headings, in order.
 * @param {import("playwright-core").Page} page
 */
function listing(page) {
  return page.evaluate(() => ({
    headings: [...document.querySelectorAll("[cmdk-group]:not([hidden])")].map(
      (g) => g.querySelector("[cmdk-group-heading]")?.textContent,
    ),
    labels: [...document.querySelectorAll("[cmdk-item]")].map(
      (i) => i.querySelector(".command-palette__item-label")?.textContent,
    ),
    empty: document.querySelector("[cmdk-empty]")?.textContent ?? null,
  }));
}

describe("command palette", () => {
  it("Control+K opens and closes it; Escape and the backdrop close it; every opening starts empty", async () => {
    const { context, page, watch } = await site.open();
    try {
      const input = await openPalette(page);
      assert.equal(
        await input.evaluate((el) => el === document.activeElement),
        true,
      );
      await input.fill("rect");
      await page.keyboard.press("Control+k");
      await palette(page).waitFor({ state: "detached" });

      await openPalette(page);
      assert.equal(await input.inputValue(), "");
      await page.keyboard.press("Escape");
      await palette(page).waitFor({ state: "detached" });

      await openPalette(page);
      await page.mouse.click(20, 780);
      await palette(page).waitFor({ state: "detached" });

      const all = await (async () => {
        await openPalette(page);
        return listing(page);
      })();
      assert.deepEqual(all.headings, ["Actions", "View", "Tools"]);
      assert.equal(all.labels.length, 33);
      assert.deepEqual(all.labels.slice(0, 3), [
        "New chat",
        "New page",
        "Hide window",
      ]);
      assert.equal(all.labels.at(-1), "Circle color: Red");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("Control+K reaches the palette while the canvas has the focus, even with a shape selected", async () => {
    const { context, page, watch } = await site.open();
    try {
      // The canvas kit binds Control+K itself (its link editor) and stops the key there.
      await drawStroke(page);
      await page.keyboard.press("Control+a");
      await openPalette(page);
      assert.equal(
        await page.locator(".excalidraw-hyperlinkContainer").count(),
        0,
      );
      await page.keyboard.press("Control+k");
      await palette(page).waitFor({ state: "detached" });
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("filters over labels, shortcut texts and keywords", async () => {
    const { context, page, watch } = await site.open();
    try {
      const input = await openPalette(page);
      const cases = [
        { typed: "rhombus", includes: ["Tool: Diamond"] },
        { typed: "erase", includes: ["Clear canvas", "Tool: Eraser"] },
        { typed: "ctrl+shift+x", includes: ["Circle highlight: Toggle"] },
        {
          typed: "spotlight",
          includes: ["Cursor highlight: Toggle", "Circle highlight: Toggle"],
        },
      ];
      for (const { typed, includes } of cases) {
        await input.fill(typed);
        const { labels } = await until(async () => {
          const now = await listing(page);
          return includes.every((l) => now.labels.includes(l)) ? now : null;
        }, `entries for ${typed}`);
        assert.ok(labels.length < 28, `${typed} narrows the list: ${labels}`);
        if (typed === "erase") {
          assert.deepEqual(labels, ["Tool: Eraser", "Clear canvas"]);
        }
      }

      await input.fill("zzqqxxj");
      const none = await until(async () => {
        const now = await listing(page);
        return now.labels.length === 0 ? now : null;
      }, "an empty result");
      assert.deepEqual(none, {
        headings: [],
        labels: [],
        empty: "No commands found.",
      });
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("typing and Enter runs Tool: Rectangle; the arrows move the highlight", async () => {
    const { context, page, watch } = await site.open();
    try {
      const rectangle = page.getByTestId("toolbar-rectangle");
      assert.equal(await rectangle.isChecked(), false);
      const input = await openPalette(page);
      await input.fill("Tool: Rectangle");
      await page.keyboard.press("Enter");
      await palette(page).waitFor({ state: "detached" });
      await until(() => rectangle.isChecked(), "the rectangle tool");

      // New chat, New page, Hide window: the third entry.
      await openPalette(page);
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("Enter");
      await palette(page).waitFor({ state: "detached" });
      await until(
        async () =>
          (await callsOf(page, "toggle_window_visibility")).length === 1,
        "the window to be hidden",
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("labels follow the workspace; running the transparency entry turns it off and closes", async () => {
    const { context, page, watch } = await site.open();
    try {
      await page.keyboard.press("Control+t");
      await openPalette(page);
      await page.getByRole("option", { name: "Disable transparency" }).click();
      await palette(page).waitFor({ state: "detached" });
      const opacities = await until(async () => {
        const calls = await callsOf(page, "set_window_opacity");
        return calls.length === 3 ? calls.map((c) => c.args.opacity) : null;
      }, "transparency on and off");
      assert.deepEqual(opacities, [0, 0.8, 0]);

      await openPalette(page);
      const { labels } = await listing(page);
      for (const label of [
        "Enable transparency",
        "Open sidebar",
        "Hide properties panel",
        "Enable auto numbering",
      ]) {
        assert.ok(labels.includes(label), label);
      }
      await page.getByRole("option", { name: "Open sidebar" }).click();
      await openPalette(page);
      const after = (await listing(page)).labels;
      assert.ok(
        after.includes("Close sidebar") &&
          after.includes("Show properties panel"),
        String(after),
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("highlight entries hand hex colours and log failed toggles", async () => {
    const { context, page, watch } = await site.open({
      errors: { toggle_cursor_highlight: "Unknown command" },
    });
    try {
      for (const label of [
        "Cursor highlight: Toggle",
        "Cursor color: Red",
        "Circle color: Yellow",
        "Circle color: Green",
        "Circle highlight: Toggle",
      ]) {
        const input = await openPalette(page);
        await input.fill(label);
        await page.getByRole("option", { name: label }).click();
        await palette(page).waitFor({ state: "detached" });
      }
      const sent = await until(async () => {
        const calls = (
          await page.evaluate(
            () => /** @type {any} */ (window).__standInBridgeCalls,
          )
        ).filter((/** @type {any} */ c) => /highlight/.test(c.cmd));
        return calls.length === 5 ? calls : null;
      }, "five highlight commands");
      assert.deepEqual(sent, [
        { cmd: "toggle_cursor_highlight", args: {} },
        { cmd: "set_cursor_highlight_color", args: { color: "#ff3b30" } },
        {
          cmd: "set_cursor_circle_highlight_color",
          args: { color: "#FFE066" },
        },
        {
          cmd: "set_cursor_circle_highlight_color",
          args: { color: "#00ff00" },
        },
        { cmd: "toggle_cursor_circle_highlight", args: {} },
      ]);
      assert.deepEqual(
        (await watch.problems()).map((p) => p.replace(/\n[\s\S]*$/, "")),
        [
          "console error: Failed to toggle cursor highlight: Error: Unknown command",
        ],
      );
    } finally {
      await context.close();
    }
  });

  it("Show keyboard shortcuts closes the palette and opens the reference", async () => {
    const { context, page, watch } = await site.open();
    try {
      const input = await openPalette(page);
      await input.fill("help");
      await page.keyboard.press("Enter");
      await palette(page).waitFor({ state: "detached" });
      const reference = page.getByRole("dialog", {
        name: "Keyboard Shortcuts",
      });
      await reference.waitFor();
      await until(
        () =>
          page.evaluate(
            () =>
              document.activeElement?.getAttribute("aria-label") ===
              "Close shortcuts modal",
          ),
        "the focus on the reference's close button",
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
