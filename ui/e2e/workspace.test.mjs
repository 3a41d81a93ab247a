import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { servedPage } from "./support/site.mjs";
import { bridgeCalls, installStandInBridge } from "./support/bridge.mjs";
import { watchPage } from "./support/watch.mjs";
import { tooltipOf } from "./support/workspace-page.mjs";

const DEADLINE_MS = 15_000;

/** The workspace store's commands, which start-up and every save send. */
const STORE = new Set([
  "load_workspace",
  "import_workspace",
  "save_chats",
  "save_page",
  "patch_page",
  "delete_chat",
  "delete_page",
  "put_file",
  "get_files",
]);
const VIEWPORT = { width: 1280, height: 800 };

const site = servedPage();

/**
 * Polls `check` until it returns a truthy value or the deadline passes.
 * @template T
 * @param {() => Promise<T>} check
 * @param {string} what
 * @returns {Promise<NonNullable<T>>}
 */
async function until(check, what) {
  const end = Date.now() + DEADLINE_MS;
  for (;;) {
    const value = await check();
    if (value) return /** @type {NonNullable<T>} */ (value);
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await sleep(25);
  }
}

/**
 * @typedef {object} OpenOptions
 * @property {string} [label]
 * @property {Record<string, unknown>} [replies]
 * @property {Record<string, string>} [errors]
 * @property {Record<string, string>} [storage]  local storage before the page starts
 */

/**
 * Opens the page as a window and, for the workspace, waits for its canvas.
 * @param {OpenOptions} [options]
 */
async function openWindow(options = {}) {
  const { label = "main", replies, errors, storage } = options;
  const context = await site.browser.newContext({ viewport: VIEWPORT });
  const page = await context.newPage();
  const watch = await watchPage(page, site.origin);
  await installStandInBridge(page, { label, replies, errors });
  // These tests drive the workspace itself: no first-run tour over it.
  await page.addInitScript(() =>
    localStorage.setItem("inkveil_tutorial_completed", "true"),
  );
  if (storage) {
    // Once per tab, so that a reload finds what the page itself stored.
    await page.addInitScript((entries) => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "yes");
      for (const [key, value] of Object.entries(entries)) {
        localStorage.setItem(key, value);
      }
    }, storage);
  }
  await page.goto(site.origin + "/", { waitUntil: "load" });
  if (label === "main") {
    await page
      .locator(".excalidraw canvas.interactive")
      .waitFor({ timeout: DEADLINE_MS });
  }
  return { context, page, watch };
}

/**
 * A freehand stroke with the real mouse, away from every control.
 * @param {import("playwright-core").Page} page
 */
async function drawStroke(page) {
  await page.mouse.move(600, 420);
  await page.mouse.down();
  for (let i = 1; i <= 12; i++) {
    await page.mouse.move(600 + i * 10, 420 + i * 5);
  }
  await page.mouse.up();
}

/**
 * Saves through the shell's quit hook and returns what the store then holds.
 * @param {import("playwright-core").Page} page
 * @returns {Promise<{ saved: boolean, chats: any[] }>}
 */
function saveAndRead(page) {
  return page.evaluate(async () => {
    const w = /** @type {any} */ (window);
    const saved = (await w.__inkveilBeforeQuit?.()) === true;
    const chats = w.__standInStore.chats();
    return { saved, chats };
  });
}

/**
 * Waits until the shown page, as saved, has this many elements.
 * @param {import("playwright-core").Page} page
 * @param {number} count
 */
function untilShownPageHas(page, count) {
  return until(async () => {
    const { saved, chats } = await saveAndRead(page);
    const elements = chats[0]?.pages[0]?.elements ?? [];
    return saved && elements.length === count ? chats : null;
  }, `the shown page to hold ${count} element(s)`);
}

/**
 * @param {import("playwright-core").Page} page
 * @param {string} cmd
 */
async function callsOf(page, cmd) {
  return (await bridgeCalls(page)).filter((c) => c.cmd === cmd);
}

describe("workspace in the main window", () => {
  it("starts clear, listens for the shell and draws with the red pen on a fresh page", async () => {
    const { context, page, watch } = await openWindow();
    try {
      const startCalls = await bridgeCalls(page);
      assert.deepEqual(
        startCalls.filter((c) => c.cmd === "set_window_opacity"),
        [{ cmd: "set_window_opacity", args: { opacity: 0, r: 0, g: 0, b: 0 } }],
      );
      assert.deepEqual(
        startCalls
          .filter((c) => c.cmd === "shell:event.listen")
          .map((c) => c.args.event)
          .sort(),
        [
          "export-page",
          "pass-through-changed",
          "shortcuts-changed",
          "show-settings",
          "show-shortcuts",
          "show-tutorial",
        ],
      );

      await drawStroke(page);
      const chats = await untilShownPageHas(page, 1);
      assert.equal(chats.length, 1, "a first start makes one chat");
      const [stroke] = chats[0].pages[0].elements;
      assert.equal(stroke.type, "freedraw");
      assert.equal(stroke.strokeColor, "#ff0000");
      assert.equal(stroke.strokeWidth, 1);
      const appState = chats[0].pages[0].appState;
      assert.equal(appState.viewBackgroundColor, "transparent");
      assert.equal("collaborators" in appState, false);

      // Nothing of the kit paints over what lies behind the window.
      const backgrounds = await page.evaluate(() =>
        [
          ...document.querySelectorAll(
            ".excalidraw, .excalidraw .layer-ui__wrapper, .excalidraw canvas, .canvas-wrapper, .app-container",
          ),
        ].map((el) => [el.className, getComputedStyle(el).backgroundColor]),
      );
      for (const [name, colour] of backgrounds) {
        assert.equal(colour, "rgba(0, 0, 0, 0)", String(name));
      }
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("keeps the drawing across a reload and opens a fresh chat in front", async () => {
    const { context, page, watch } = await openWindow();
    try {
      await drawStroke(page);
      const before = await untilShownPageHas(page, 1);
      const drawnPageId = before[0].pages[0].id;

      // The unload save alone, not the quit hook, carries the next stroke.
      await drawStroke(page);
      await page.reload({ waitUntil: "load" });
      await page
        .locator(".excalidraw canvas.interactive")
        .waitFor({ timeout: DEADLINE_MS });

      // This start's fresh chat is stored once something is drawn on it.
      const { chats } = await saveAndRead(page);
      assert.deepEqual(
        chats.map((/** @type {any} */ c) => c.pages[0].id),
        [drawnPageId],
      );
      assert.equal(chats[0].pages[0].elements.length, 2);
      await drawStroke(page);
      const after = await untilShownPageHas(page, 1);
      assert.equal(after.length, 2);
      assert.equal(after[1].pages[0].id, drawnPageId);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  for (const modifier of ["Control", "Meta"]) {
    it(`${modifier}+T toggles transparency: 0.8, then 0`, async () => {
      const { context, page, watch } = await openWindow();
      try {
        const button = page.getByTestId("transparent-mode-button");
        assert.equal(
          await tooltipOf(button),
          "Enable transparency (Black 65%) (Ctrl+T)",
        );
        await page.keyboard.press(`${modifier}+t`);
        await until(
          async () =>
            (await tooltipOf(button)) === "Disable transparency (Ctrl+T)",
          "the button to offer disabling",
        );
        assert.equal(
          await page.evaluate(() => localStorage.getItem("transparentMode")),
          "true",
        );
        await page.keyboard.press(`${modifier}+t`);
        const opacities = await until(async () => {
          const calls = await callsOf(page, "set_window_opacity");
          return calls.length === 3 ? calls.map((c) => c.args) : null;
        }, "two opacity changes");
        assert.deepEqual(opacities, [
          { opacity: 0, r: 0, g: 0, b: 0 },
          { opacity: 0.8, r: 0, g: 0, b: 0 },
          { opacity: 0, r: 0, g: 0, b: 0 },
        ]);
        assert.equal(
          await page.evaluate(() => localStorage.getItem("transparentMode")),
          "false",
        );
        assert.deepEqual(await watch.problems(), []);
      } finally {
        await context.close();
      }
    });
  }

  it("Control+T acts even while a text field has the focus", async () => {
    const { context, page, watch } = await openWindow();
    try {
      await page
        .locator("label", { has: page.getByTestId("toolbar-text") })
        .click();
      await page.mouse.click(700, 500);
      const editor = page.locator(".excalidraw textarea");
      await editor.waitFor({ timeout: DEADLINE_MS });
      await page.keyboard.type("note");
      await page.keyboard.press("Control+t");
      await until(
        async () => (await callsOf(page, "set_window_opacity")).length === 2,
        "the transparency command",
      );
      assert.equal(
        await editor.evaluate((el) => el === document.activeElement),
        true,
      );
      assert.equal(await editor.inputValue(), "note");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("puts a stored transparency mode back on the window at start", async () => {
    const { context, page, watch } = await openWindow({
      storage: { transparentMode: "true" },
    });
    try {
      const opacities = await until(async () => {
        const calls = await callsOf(page, "set_window_opacity");
        return calls.length === 2 ? calls.map((c) => c.args.opacity) : null;
      }, "the start-up opacity calls");
      assert.deepEqual(opacities, [0, 0.8]);
      assert.equal(
        await tooltipOf(page.getByTestId("transparent-mode-button")),
        "Disable transparency (Ctrl+T)",
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  for (const answer of [false, true]) {
    it(`Control+Shift+T asks before clearing; ${answer ? "accepting clears" : "declining keeps"} the page`, async () => {
      const { context, page, watch } = await openWindow({
        replies: { "shell:dialog.confirm": answer },
      });
      try {
        await drawStroke(page);
        await untilShownPageHas(page, 1);
        await page.keyboard.press("Control+Shift+T");
        const [dialog] = await until(
          () => callsOf(page, "shell:dialog.confirm"),
          "the confirmation dialog",
        );
        assert.deepEqual(
          {
            message: dialog?.args.message,
            title: dialog?.args.title,
            kind: dialog?.args.kind,
          },
          {
            message:
              "Are you sure you want to clear the canvas? This cannot be undone.",
            title: "Clear Canvas",
            kind: "warning",
          },
        );
        await untilShownPageHas(page, answer ? 0 : 1);
        assert.equal(
          (await callsOf(page, "set_window_opacity")).length,
          1,
          "Shift+T is not the transparency toggle",
        );
        assert.deepEqual(await watch.problems(), []);
      } finally {
        await context.close();
      }
    });
  }

  it("the top buttons carry their names and run their actions", async () => {
    const { context, page, watch } = await openWindow({
      replies: { "shell:dialog.confirm": false },
    });
    try {
      const buttons = await page.evaluate(() =>
        [
          ...document.querySelectorAll("[data-testid$='-button'][data-tour]"),
        ].map((b) => {
          const box = b.getBoundingClientRect();
          return {
            testId: b.getAttribute("data-testid"),
            tour: b.getAttribute("data-tour"),
            title: b.parentElement?.getAttribute("data-tooltip"),
            label: b.getAttribute("aria-label"),
            box: [box.left - window.innerWidth / 2, box.top, box.width],
          };
        }),
      );
      assert.deepEqual(buttons, [
        {
          testId: "hide-window-button",
          tour: "tutorial-hide-window",
          title: "Hide (Ctrl+Shift+D)",
          label: "Hide window",
          box: [375, 15, 45],
        },
        {
          testId: "transparent-mode-button",
          tour: "tutorial-transparency",
          title: "Enable transparency (Black 65%) (Ctrl+T)",
          label: "Toggle transparency",
          box: [420, 15, 45],
        },
        {
          testId: "clear-canvas-button",
          tour: "tutorial-clear-canvas",
          title: "Clear canvas (Ctrl+Shift+T)",
          label: "Clear canvas",
          box: [465, 15, 45],
        },
        {
          testId: "pass-through-button",
          tour: "tutorial-pass-through",
          title: "Pass clicks through (Ctrl+Shift+G)",
          label: "Pass clicks through",
          box: [510, 15, 45],
        },
        {
          testId: "sidebar-toggle-button",
          tour: "tutorial-sidebar-toggle",
          title: "Open sidebar",
          label: "Open sidebar",
          box: [20 - 640, 20, 45],
        },
      ]);
      assert.equal(
        await page.getByTestId("tutorial-canvas").getAttribute("data-tour"),
        "tutorial-canvas",
      );

      await page.getByTestId("hide-window-button").click();
      await page.getByTestId("clear-canvas-button").click();
      await page.getByTestId("transparent-mode-button").click();
      await until(
        async () => (await callsOf(page, "set_window_opacity")).length === 2,
        "the transparency command",
      );
      const sent = (await bridgeCalls(page))
        .map((c) => c.cmd)
        // The start-up reads of the configured shortcuts and of a recovery file are no button's.
        .filter(
          (cmd) =>
            !cmd.startsWith("shell:event") &&
            !STORE.has(cmd) &&
            cmd !== "get_shortcuts" &&
            cmd !== "load_recovery",
        );
      assert.deepEqual(sent, [
        "set_window_opacity",
        "toggle_window_visibility",
        "shell:dialog.confirm",
        "set_window_opacity",
      ]);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("logs failed commands with their fixed texts and carries on", async () => {
    const { context, page, watch } = await openWindow({
      errors: {
        set_window_opacity: "Window not found",
        toggle_window_visibility: "Window not found",
      },
    });
    try {
      await page.getByTestId("hide-window-button").click();
      await page.keyboard.press("Control+t");
      await page.keyboard.press("Control+t");
      const expected = [
        "console error: Failed to set initial opacity: Error: Window not found",
        "console error: Failed to toggle window visibility: Error: Window not found",
        "console error: Failed to set transparent mode: Error: Window not found",
        "console error: Failed to disable transparent mode: Error: Window not found",
      ];
      const logged = await until(async () => {
        const problems = await watch.problems();
        return problems.length >= expected.length ? problems : null;
      }, "four logged failures");
      assert.deepEqual(
        logged.map((p) => p.replace(/\n[\s\S]*$/, "")),
        expected,
      );
      assert.equal(
        await page.evaluate(() => localStorage.getItem("transparentMode")),
        "false",
      );
    } finally {
      await context.close();
    }
  });

  it("toggles the properties panel with its button", async () => {
    const { context, page, watch } = await openWindow();
    try {
      const button = page.getByTestId("properties-button");
      const container = page.locator(".app-container");
      const panel = page.locator(".excalidraw .App-menu__left");
      await panel.waitFor({ state: "visible", timeout: DEADLINE_MS });
      assert.equal(await button.getAttribute("aria-label"), "Hide properties");
      assert.match(
        (await container.getAttribute("class")) ?? "",
        /\bproperties-open\b/,
      );
      const box = await panel.boundingBox();
      assert.deepEqual([box?.x, box?.y], [20, 105]);

      await button.click();
      await panel.waitFor({ state: "hidden", timeout: DEADLINE_MS });
      assert.equal(await tooltipOf(button), "Show properties");
      assert.match(
        (await container.getAttribute("class")) ?? "",
        /\bproperties-closed\b/,
      );
      await button.click();
      await panel.waitFor({ state: "visible", timeout: DEADLINE_MS });
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("tooltips show on rest, close on a press and when their text changes", async () => {
    const { context, page, watch } = await openWindow();
    try {
      const tip = page.getByRole("tooltip");
      const rest = async (/** @type {string} */ testId) => {
        const box = await page.getByTestId(testId).boundingBox();
        assert.ok(box, testId);
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      };
      await rest("properties-button");
      await tip.waitFor({ state: "visible", timeout: DEADLINE_MS });
      assert.equal(await tip.textContent(), "Hide properties");
      // Pressed: closed at once.
      await page.mouse.down();
      await tip.waitFor({ state: "detached", timeout: DEADLINE_MS });
      await page.mouse.up();

      // The text changed by a key under a resting pointer: closed, not left stale.
      await rest("transparent-mode-button");
      await tip.waitFor({ state: "visible", timeout: DEADLINE_MS });
      assert.equal(
        await tip.textContent(),
        "Enable transparency (Black 65%) (Ctrl+T)",
      );
      await page.keyboard.press("Control+t");
      await tip.waitFor({ state: "detached", timeout: DEADLINE_MS });
      // Coming back shows the new text.
      await page.mouse.move(640, 500);
      await rest("transparent-mode-button");
      await tip.waitFor({ state: "visible", timeout: DEADLINE_MS });
      assert.equal(await tip.textContent(), "Disable transparency (Ctrl+T)");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("serves every canvas font family from its own origin", async () => {
    const kitFonts = path.join(
      path.dirname(
        createRequire(import.meta.url).resolve("@excalidraw/excalidraw"),
      ),
      "fonts",
    );
    /** @param {string} dir */
    const files = (dir) =>
      /** @type {string[]} */ (readdirSync(dir, { recursive: true }))
        .filter((f) => statSync(path.join(dir, f)).isFile())
        .sort();
    assert.deepEqual(files(path.join(site.dir, "fonts")), files(kitFonts));

    const { context, page, watch } = await openWindow();
    try {
      const families = [
        ["Excalifont", "Hello"],
        ["Virgil", "Hello"],
        ["Cascadia", "Hello"],
        ["Comic Shanns", "Hello"],
        ["Liberation Sans", "Hello"],
        ["Lilita One", "Hello"],
        ["Nunito", "Hello"],
        ["Xiaolai", "你好"],
      ];
      const loaded = await page.evaluate(
        (list) =>
          Promise.all(
            list.map(async ([family, text]) => {
              const faces = await document.fonts.load(`20px "${family}"`, text);
              return [family, faces.some((f) => f.status === "loaded")];
            }),
          ),
        families,
      );
      assert.deepEqual(
        loaded,
        families.map(([family]) => [family, true]),
      );
      const fontRequests = watch.requests.filter((u) => u.includes("/fonts/"));
      assert.ok(
        fontRequests.length >= families.length,
        fontRequests.join("\n"),
      );
      assert.ok(
        fontRequests.every((u) => u.startsWith(site.origin + "/fonts/")),
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});

describe("page weight", () => {
  /** @param {string[]} requests */
  const scriptBytes = (requests) =>
    requests
      .map((u) => new URL(u).pathname)
      .filter((p) => p.endsWith(".js"))
      .reduce((sum, p) => sum + statSync(path.join(site.dir, p)).size, 0);

  it("only the main window loads the canvas kit", async (t) => {
    const main = await openWindow();
    const mainScripts = main.watch.requests.filter((u) => u.endsWith(".js"));
    t.diagnostic(
      `main window: ${mainScripts.length} scripts, ${Math.round(scriptBytes(mainScripts) / 1024)} KiB`,
    );
    const kitChunk = mainScripts.find((u) => /\/CanvasHost-[^/]*\.js$/.test(u));
    assert.ok(kitChunk, mainScripts.join("\n"));
    await main.context.close();

    for (const label of [
      "cursor-highlight",
      "cursor-circle-highlight",
      "timer-toast",
    ]) {
      const small = await openWindow({ label });
      try {
        await small.page.locator("#root > *").waitFor({ timeout: DEADLINE_MS });
        const scripts = small.watch.requests.filter((u) => u.endsWith(".js"));
        t.diagnostic(
          `${label}: ${scripts.length} scripts, ${Math.round(scriptBytes(scripts) / 1024)} KiB`,
        );
        assert.ok(!scripts.includes(kitChunk), label);
        assert.ok(!scripts.some((u) => /\/WorkspaceView-/.test(u)), label);
        assert.ok(
          !small.watch.requests.some((u) => u.includes("/fonts/")),
          label,
        );
      } finally {
        await small.context.close();
      }
    }
  });
});
