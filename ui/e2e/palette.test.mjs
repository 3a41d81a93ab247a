import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { callsOf, startExtrasSite } from "./support/extras-page.mjs";
import { drawStroke, until } from "./support/workspace-page.mjs";

// The pointer modes' entries, in the palette's order.
const POINTER_MODE_ENTRIES = [
  "Pointer mode: Next",
  "Pointer mode: Laser dot",
  "Pointer mode: Spotlight",
  "Pointer mode: Magnifier",
  "Pointer mode: Off",
];

/** @param {import("playwright-core").Page} page */
const bridgeCallsOf = (page) =>
  page.evaluate(
    () =>
      /** @type {{ cmd: string, args: any }[]} */ (
        /** @type {any} */ (window).__standInBridgeCalls
      ),
  );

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

/**
 * Types a search as a person does and runs the first entry with Enter.
 * @param {import("playwright-core").Page} page
 * @param {string} search
 */
async function runFromPalette(page, search) {
  await openPalette(page);
  await page.keyboard.type(search);
  await until(
    async () => (await listing(page)).labels.length > 0,
    `entries for ${search}`,
  );
  await page.keyboard.press("Enter");
  await palette(page).waitFor({ state: "detached" });
}

/**
 * Painted pixels (not fully clear) in a box of the page as it is on screen.
 * @param {import("playwright-core").BrowserContext} context
 * @param {import("playwright-core").Page} page
 * @param {{ x: number, y: number, width: number, height: number }} clip
 */
async function paintedPixels(context, page, clip) {
  const png = await page.screenshot({ clip, omitBackground: true });
  const decoder = await context.newPage();
  try {
    return await decoder.evaluate(async (data) => {
      const img = new Image();
      img.src = `data:image/png;base64,${data}`;
      await img.decode();
      const canvas = document.createElement("canvas");
      canvas.width = img.width;
      canvas.height = img.height;
      const ctx = /** @type {CanvasRenderingContext2D} */ (
        canvas.getContext("2d")
      );
      ctx.drawImage(img, 0, 0);
      const { data: pixels } = ctx.getImageData(0, 0, img.width, img.height);
      let count = 0;
      for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) count++;
      return count;
    }, png.toString("base64"));
  } finally {
    await decoder.close();
  }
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
      assert.deepEqual(all.headings, ["Actions", "Timer", "View", "Tools"]);
      assert.equal(all.labels.length, 53);
      assert.deepEqual(
        all.labels.filter((label) => label?.startsWith("Pointer mode: ")),
        POINTER_MODE_ENTRIES,
      );
      assert.deepEqual(all.labels.slice(0, 3), [
        "New chat",
        "New page",
        "Hide window",
      ]);
      assert.equal(all.labels.at(-1), "Pointer mode: Off");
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
        { typed: "ctrl+shift+x", includes: ["Circle highlight: Show/hide"] },
        {
          typed: "spotlight",
          includes: [
            "Cursor highlight: Show/hide",
            "Circle highlight: Show/hide",
          ],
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
        "Cursor highlight: Show/hide",
        "Cursor highlight color: Red",
        "Circle highlight color: Yellow",
        "Circle highlight color: Green",
        "Circle highlight: Show/hide",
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

  it("Show shortcuts closes the palette and opens the reference", async () => {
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

  it("a search and Enter select the tool it names in the kit", async () => {
    const { context, page, watch } = await site.open();
    try {
      const selected = {
        rectangle: () => page.getByTestId("toolbar-rectangle").isChecked(),
        hand: () => page.getByTestId("toolbar-hand").isChecked(),
        // The laser lives in the kit's "more tools" menu, whose button is marked.
        laser: () =>
          page
            .locator(".App-toolbar__extra-tools-trigger--selected")
            .isVisible(),
        ellipse: () => page.getByTestId("toolbar-ellipse").isChecked(),
      };
      for (const [search, tool] of /** @type {const} */ ([
        ["rect", "rectangle"],
        ["laser", "laser"],
        ["hand", "hand"],
        ["oval", "ellipse"],
      ])) {
        await runFromPalette(page, search);
        await until(selected[tool], `${tool} from "${search}"`);
      }
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("sett opens the settings dialog; tour starts the tour", async () => {
    const { context, page, watch } = await site.open();
    try {
      await runFromPalette(page, "sett");
      const settings = page.getByTestId("settings-dialog");
      await settings.waitFor();
      // The palette's closing hands the focus back to the canvas, but not past an open dialog.
      await until(
        () =>
          page.evaluate(
            () =>
              !!document.activeElement?.closest(
                '[data-testid="settings-dialog"]',
              ),
          ),
        "the focus in the settings dialog",
      );
      await page.keyboard.press("Escape");
      await settings.waitFor({ state: "hidden" });

      await runFromPalette(page, "tour");
      await until(
        async () =>
          (await page.locator(".driver-popover-title").textContent()) ===
          "Welcome to Inkveil",
        "the tour's first step",
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("starts, pauses and resets the countdown through the bridge", async () => {
    const { context, page, watch } = await site.open({
      replies: {
        get_timer_status: { running: false, paused: false, remaining_secs: 0 },
      },
    });
    try {
      for (const search of ["timer 7", "5 min", "countdown 90"]) {
        await runFromPalette(page, search);
      }
      const starts = await until(async () => {
        const calls = await callsOf(page, "start_timer");
        return calls.length === 3 ? calls.map((c) => c.args) : null;
      }, "three countdown starts");
      assert.deepEqual(starts, [
        { seconds: 420 },
        { seconds: 300 },
        { seconds: 5400 },
      ]);

      // Idle, as the stand-in answers: pause and reset are shown, not chosen.
      await openPalette(page);
      await page.keyboard.type("timer");
      const pause = page.getByRole("option", { name: "Pause timer" });
      await until(
        async () => (await pause.getAttribute("aria-disabled")) === "true",
        "pause greyed out while no countdown runs",
      );
      await page.keyboard.press("Control+a");
      await page.keyboard.type("timer 6000");
      await until(
        async () =>
          (await listing(page)).empty === "A timer runs for 1 to 5999 minutes.",
        "the reason a 6000-minute countdown cannot start",
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("pause and reset reach the bridge while a countdown runs", async () => {
    const { context, page, watch } = await site.open({
      replies: {
        get_timer_status: { running: true, paused: true, remaining_secs: 42 },
      },
    });
    try {
      await openPalette(page);
      await page.keyboard.type("timer");
      await page.getByRole("option", { name: "Resume timer" }).waitFor();
      await page.keyboard.press("Escape");
      await palette(page).waitFor({ state: "detached" });
      await runFromPalette(page, "resume");
      await runFromPalette(page, "reset timer");
      await until(
        async () =>
          (await callsOf(page, "pause_timer")).length === 1 &&
          (await callsOf(page, "reset_timer")).length === 1,
        "pause_timer and reset_timer",
      );
      assert.equal((await callsOf(page, "start_timer")).length, 0);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("undo takes the stroke off the screen and redo brings it back", async () => {
    const { context, page, watch } = await site.open();
    try {
      // A new page draws with the pen.
      await drawStroke(page);
      const box = { x: 590, y: 410, width: 140, height: 80 };
      const ink = () => paintedPixels(context, page, box);
      await until(async () => (await ink()) > 50, "the stroke on screen");
      await runFromPalette(page, "undo");
      await until(async () => (await ink()) === 0, "the stroke taken back");
      await runFromPalette(page, "redo");
      await until(async () => (await ink()) > 50, "the stroke again");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("ring, disc, pass and monitor run their shell commands", async () => {
    const { context, page, watch } = await site.open();
    try {
      for (const search of ["ring", "disc", "pass", "monitor"]) {
        await runFromPalette(page, search);
      }
      const sent = await until(async () => {
        const calls = (await bridgeCallsOf(page)).filter((c) =>
          /highlight|pass_through|monitor/.test(c.cmd),
        );
        return calls.length === 4 ? calls.map((c) => c.cmd) : null;
      }, "four shell commands");
      assert.deepEqual(sent, [
        "toggle_cursor_highlight",
        "toggle_cursor_circle_highlight",
        "toggle_pass_through",
        "move_to_next_monitor",
      ]);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
