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

/** @param {import("playwright-core").Page} page */
const dialog = (page) => page.getByTestId("settings-dialog");

/** @param {import("playwright-core").Page} page */
async function showSettings(page) {
  await shellEmit(page, "show-settings", null);
  await dialog(page).waitFor();
}

/**
 * @param {import("playwright-core").Page} page
 * @param {string} [testId]
 */
const switchState = (page, testId = "start-minimized-toggle") =>
  page.getByTestId(testId).evaluate((el) => ({
    checked: el.getAttribute("aria-checked"),
    disabled: /** @type {HTMLButtonElement} */ (el).disabled,
  }));

// Holds the shell's answers to these commands until the test gives them:
// window.__answer[cmd](value) or window.__fail[cmd](error text).
/** @param {string[]} commands */
function holdAnswers(commands) {
  /** @param {import("playwright-core").Page} page */
  return (page) =>
    page.addInitScript((held) => {
      const w = /** @type {any} */ (window);
      const handler = w.webkit.messageHandlers.inkveil;
      const post = handler.postMessage.bind(handler);
      w.__answer = {};
      w.__fail = {};
      /** @type {Record<string, Promise<unknown>>} */
      const answers = {};
      for (const cmd of held) {
        answers[cmd] = new Promise((resolve, reject) => {
          w.__answer[cmd] = resolve;
          w.__fail[cmd] = (/** @type {string} */ text) =>
            reject(new Error(text));
        });
      }
      handler.postMessage = (/** @type {string} */ text) => {
        const message = JSON.parse(text);
        const held = answers[message.cmd];
        if (!held) return post(text);
        w.__standInBridgeCalls.push(message);
        return held.then((value) => JSON.stringify(value ?? null));
      };
    }, commands);
}

describe("settings dialog", () => {
  it("enables the switch once the setting is read; the switch and its text flip it", async () => {
    const { context, page, watch } = await site.open({
      beforeLoad: holdAnswers(["get_start_minimized"]),
    });
    try {
      await showSettings(page);
      assert.deepEqual(await switchState(page), {
        checked: "false",
        disabled: true,
      });
      await page.evaluate(() =>
        /** @type {any} */ (window).__answer.get_start_minimized(true),
      );
      await until(
        async () => !(await switchState(page)).disabled,
        "the switch to be enabled",
      );
      assert.equal((await switchState(page)).checked, "true");

      await page.getByText("Start minimized to tray").click();
      assert.equal((await switchState(page)).checked, "false");
      await page.getByTestId("start-minimized-toggle").click();
      assert.equal((await switchState(page)).checked, "true");
      assert.deepEqual(
        (await callsOf(page, "set_start_minimized")).map((c) => c.args),
        [{ enabled: false }, { enabled: true }],
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("shows what a start opens as the shell has it; the row sends the other choice", async () => {
    const { context, page, watch } = await site.open({
      beforeLoad: holdAnswers(["get_at_start"]),
    });
    try {
      await showSettings(page);
      assert.deepEqual(await switchState(page, "at-start-toggle"), {
        checked: "false",
        disabled: true,
      });
      await page.evaluate(() =>
        /** @type {any} */ (window).__answer.get_at_start("last-page"),
      );
      await until(
        async () => !(await switchState(page, "at-start-toggle")).disabled,
        "the switch to be enabled",
      );
      assert.equal(
        (await switchState(page, "at-start-toggle")).checked,
        "true",
      );
      await page.getByText("At start: reopen the last page").click();
      assert.equal(
        (await switchState(page, "at-start-toggle")).checked,
        "false",
      );
      await page.getByText("Off: open a fresh chat").click();
      assert.deepEqual(
        (await callsOf(page, "set_at_start")).map((c) => c.args),
        [{ choice: "fresh-chat" }, { choice: "last-page" }],
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("shows off when the setting cannot be read, and springs back when it cannot be changed", async () => {
    const { context, page, watch } = await site.open({
      errors: { get_start_minimized: "Settings file unreadable" },
      beforeLoad: holdAnswers(["set_start_minimized"]),
    });
    try {
      await showSettings(page);
      await until(
        async () => !(await switchState(page)).disabled,
        "the reading",
      );
      assert.equal((await switchState(page)).checked, "false");
      await page.getByTestId("start-minimized-toggle").click();
      assert.equal((await switchState(page)).checked, "true");
      assert.deepEqual(
        (await callsOf(page, "set_start_minimized")).map((c) => c.args),
        [{ enabled: true }],
      );
      await page.evaluate(() =>
        /** @type {any} */ (window).__fail.set_start_minimized(
          "Permission denied",
        ),
      );
      await until(
        async () => (await switchState(page)).checked === "false",
        "the switch to spring back",
      );
      assert.deepEqual(
        (await watch.problems()).map((p) => p.replace(/\n[\s\S]*$/, "")),
        [
          "console error: [SettingsDialog] set_start_minimized invoke failed Error: Permission denied",
        ],
      );
    } finally {
      await context.close();
    }
  });

  it("shows start at login as the entry says at each opening; the row flips it and a failure springs back", async () => {
    const { context, page, watch } = await site.open({
      replies: { get_start_at_login: true },
      beforeLoad: holdAnswers(["set_start_at_login"]),
    });
    const login = () => switchState(page, "start-at-login-toggle");
    try {
      await showSettings(page);
      await until(
        async () => (await login()).checked === "true",
        "the entry to be read",
      );
      assert.equal((await login()).disabled, false);

      await page.getByText("Start at login").click();
      assert.equal((await login()).checked, "false");
      assert.deepEqual(
        (await callsOf(page, "set_start_at_login")).map((c) => c.args),
        [{ enabled: false }],
      );
      assert.deepEqual(
        (await callsOf(page, "set_start_minimized")).length,
        0,
        "the other switch is untouched",
      );
      await page.evaluate(() =>
        /** @type {any} */ (window).__fail.set_start_at_login("Read-only"),
      );
      await until(
        async () => (await login()).checked === "true",
        "the switch to spring back",
      );
      assert.equal((await callsOf(page, "get_start_at_login")).length, 1);
      assert.deepEqual(
        (await watch.problems()).map((p) => p.replace(/\n[\s\S]*$/, "")),
        [
          "console error: [SettingsDialog] set_start_at_login invoke failed Error: Read-only",
        ],
      );
    } finally {
      await context.close();
    }
  });

  it("sends a picked colour at once, keeps it under its key and shows it at the next opening", async () => {
    const { context, page, watch } = await site.open({
      storage: { circleHighlightColor: "#abcdef" },
    });
    try {
      await showSettings(page);
      const cursor = page.getByLabel("Pick cursor highlight color");
      const circle = page.getByTestId("circle-color-picker");
      assert.equal(await cursor.inputValue(), "#00ff00");
      assert.equal(await circle.inputValue(), "#abcdef");

      await cursor.fill("#123456");
      await circle.fill("#fedcba");
      const sent = await until(async () => {
        const calls = (
          await page.evaluate(
            () => /** @type {any} */ (window).__standInBridgeCalls,
          )
        ).filter((/** @type {any} */ c) => c.cmd.endsWith("_color"));
        return calls.length === 2 ? calls : null;
      }, "both colour commands");
      assert.deepEqual(sent, [
        { cmd: "set_cursor_highlight_color", args: { color: "#123456" } },
        {
          cmd: "set_cursor_circle_highlight_color",
          args: { color: "#fedcba" },
        },
      ]);
      assert.deepEqual(
        await page.evaluate(() => [
          localStorage.getItem("cursorHighlightColor"),
          localStorage.getItem("circleHighlightColor"),
        ]),
        ["#123456", "#fedcba"],
      );

      // The dialog keeps its colours even when storage has lost them.
      await page.keyboard.press("Escape");
      await dialog(page).waitFor({ state: "detached" });
      await page.evaluate(() => localStorage.clear());
      await showSettings(page);
      assert.equal(await cursor.inputValue(), "#123456");
      assert.equal(await circle.inputValue(), "#fedcba");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("shows the colours the ring and the disc draw, however they were set", async () => {
    // The palette and the shell change what the highlights draw without the
    // dialog; its own last pick is older. A kept colour that is no hex colour
    // is not shown.
    const { context, page, watch } = await site.open({
      storage: {
        cursorHighlightColor: "#00ff00",
        cursor_highlight_color: "#FF3B30",
        circleHighlightColor: "#abcdef",
        cursor_circle_highlight_color: "red",
      },
    });
    try {
      await showSettings(page);
      const cursor = page.getByTestId("cursor-color-picker");
      const circle = page.getByTestId("circle-color-picker");
      assert.equal(await cursor.inputValue(), "#ff3b30");
      assert.equal(await circle.inputValue(), "#abcdef");

      await page.keyboard.press("Escape");
      await dialog(page).waitFor({ state: "detached" });
      await page.evaluate(() =>
        localStorage.setItem("cursor_circle_highlight_color", "#FFE066"),
      );
      await showSettings(page);
      assert.equal(await circle.inputValue(), "#ffe066");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("closes on its Close button, its cross, Escape and the backdrop", async () => {
    const { context, page, watch } = await site.open();
    try {
      const ways = {
        "Close button": () => page.getByTestId("settings-close-button").click(),
        cross: () =>
          dialog(page)
            .getByRole("button", { name: "Close", exact: true })
            .last()
            .click(),
        Escape: () => page.keyboard.press("Escape"),
        backdrop: () => page.mouse.click(10, 790),
      };
      for (const [way, close] of Object.entries(ways)) {
        await showSettings(page);
        await close();
        await until(
          async () => (await dialog(page).count()) === 0,
          `${way} to close it`,
        );
      }
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
