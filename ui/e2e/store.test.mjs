// The workspace store as the page uses it: start-up waits for it, failures
// are shown and retried, and image files come back with their page.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { bridgeCalls, standInChats } from "./support/bridge.mjs";
import {
  DEADLINE_MS,
  canvasReady,
  drawStroke,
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

/**
 * Pastes a 60×60 pure blue PNG onto the canvas, as the clipboard would.
 * @param {import("playwright-core").Page} page
 */
async function pasteBlueImage(page) {
  await page.mouse.move(640, 400);
  await page.evaluate(async () => {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 60;
    const context = /** @type {CanvasRenderingContext2D} */ (
      canvas.getContext("2d")
    );
    context.fillStyle = "#0000ff";
    context.fillRect(0, 0, 60, 60);
    const blob = /** @type {Blob} */ (
      await new Promise((resolve) =>
        canvas.toBlob(
          (blob) => resolve(/** @type {Blob} */ (blob)),
          "image/png",
        ),
      )
    );
    const data = new DataTransfer();
    data.items.add(new File([blob], "blue.png", { type: "image/png" }));
    // The canvas takes a paste only while it has the focus.
    /** @type {HTMLElement} */ (document.querySelector(".excalidraw")).focus();
    document.dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: data, bubbles: true }),
    );
  });
}

/**
 * How many pure blue pixels the canvas shows.
 * @param {import("playwright-core").Page} page
 */
function bluePixels(page) {
  return page.evaluate(() => {
    const canvas = /** @type {HTMLCanvasElement} */ (
      document.querySelector(".excalidraw canvas.static")
    );
    const context = /** @type {CanvasRenderingContext2D} */ (
      canvas.getContext("2d")
    );
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    let n = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === 0 && data[i + 1] === 0 && data[i + 2] === 255) n++;
    }
    return n;
  });
}

/**
 * Opens the sidebar and the given chat's pages (0: the newest chat).
 * @param {import("playwright-core").Page} page
 * @param {number} chat
 */
async function openPagesOf(page, chat) {
  await page.getByTestId("sidebar-toggle-button").click();
  await page
    .getByTestId("sidebar-chats")
    .getByRole("listitem")
    .nth(chat)
    .click();
  await page.getByTestId("sidebar-pages").waitFor();
}

/** @param {import("playwright-core").Page} page */
const pageItems = (page) =>
  page.getByTestId("sidebar-pages").getByRole("listitem");

/** @param {import("playwright-core").Page} page */
const warning = (page) => page.getByTestId("save-warning");

describe("workspace store", () => {
  it("shows the loading view until the store has answered, then its chats", async () => {
    const { context, page } = await site.open({
      store: {
        imported: true,
        holdLoad: true,
        chats: [
          {
            id: "chat_kept",
            title: "Kept chat",
            timestamp: 1,
            pages: [
              {
                id: "page_kept",
                title: "Kept page",
                timestamp: 1,
                isPinned: false,
                elements: [],
                appState: {},
                nextAutoNumber: 1,
              },
            ],
          },
        ],
      },
      waitForCanvas: false,
    });
    try {
      await page.getByTestId("loading-view").waitFor();
      assert.equal(await page.locator(".excalidraw").count(), 0);
      await page.evaluate(() =>
        /** @type {any} */ (window).__standInStore.releaseLoad(),
      );
      await canvasReady(page);
      await page.getByTestId("sidebar-toggle-button").click();
      await page.getByText("Kept chat").waitFor({ timeout: DEADLINE_MS });
      const commands = (await bridgeCalls(page)).map((c) => c.cmd);
      assert.equal(commands.includes("import_workspace"), false);
    } finally {
      await context.close();
    }
  });

  it("warns while saves fail, keeps the drawing and saves it once the store works again", async () => {
    const { context, page } = await site.open();
    try {
      await page.evaluate(() => {
        /** @type {any} */ (window).__standInStore.failing =
          "attempt to write a readonly database";
      });
      await drawStroke(page);
      await warning(page).waitFor({ timeout: DEADLINE_MS });
      assert.equal(
        await warning(page).textContent(),
        "Drawings cannot be saved: attempt to write a readonly database",
      );
      // The warning takes no clicks from the canvas around it.
      await drawStroke(page, 300, 300);

      await page.evaluate(() => {
        /** @type {any} */ (window).__standInStore.failing = null;
      });
      await warning(page).waitFor({ state: "detached", timeout: DEADLINE_MS });
      const [chat] = await standInChats(page);
      assert.equal(chat.pages[0].elements.length, 2);
    } finally {
      await context.close();
    }
  });

  it("shows the store's start-up problems without blocking the canvas", async () => {
    const { context, page } = await site.open({
      store: {
        imported: true,
        saveError: "the data folder is read-only",
        notice: "The damaged database was kept as /tmp/x.sqlite.",
      },
    });
    try {
      assert.equal(
        await warning(page).textContent(),
        "Drawings cannot be saved: the data folder is read-only",
      );
      const notice = page.getByTestId("store-notice");
      assert.equal(
        await notice.textContent(),
        "The damaged database was kept as /tmp/x.sqlite.",
      );
      await notice.getByRole("button", { name: "Dismiss" }).click();
      await notice.waitFor({ state: "detached" });
    } finally {
      await context.close();
    }
  });

  it("takes no paste while a canvas is still taking its page, and then reports and saves", async () => {
    const { context, page } = await site.open();
    try {
      // The moment the next canvas is in the page, before it has applied its
      // page, a paste is sent to it with the focus on it.
      await page.addInitScript(() => {
        const seen = new MutationObserver(() => {
          const kit = /** @type {HTMLElement | null} */ (
            document.querySelector(".excalidraw")
          );
          if (!kit) return;
          seen.disconnect();
          const rectangle = {
            id: "early",
            type: "rectangle",
            x: 100,
            y: 100,
            width: 80,
            height: 60,
          };
          const data = new DataTransfer();
          data.setData(
            "text/plain",
            JSON.stringify({
              type: "excalidraw/clipboard",
              elements: [rectangle],
              files: {},
            }),
          );
          kit.focus();
          document.dispatchEvent(
            new ClipboardEvent("paste", { clipboardData: data, bubbles: true }),
          );
          /** @type {any} */ (window).__earlyPaste = true;
        });
        seen.observe(document, { childList: true, subtree: true });
      });
      await page.reload({ waitUntil: "load" });
      await canvasReady(page);
      assert.equal(
        await page.evaluate(() => /** @type {any} */ (window).__earlyPaste),
        true,
      );
      await drawStroke(page);
      const saved = await until(async () => {
        const chats = await standInChats(page);
        return chats
          .flatMap((chat) => chat.pages)
          .find((p) =>
            p.elements.some(
              (/** @type {{ type: string }} */ e) => e.type === "freedraw",
            ),
          );
      }, "the stroke saved");
      assert.deepEqual(
        saved.elements.map((/** @type {{ type: string }} */ e) => e.type),
        ["freedraw"],
        "what the canvas shows is what is saved",
      );
    } finally {
      await context.close();
    }
  });

  it("stores a paste of the kit's clipboard text the page hands over itself, once and without waiting for the autosave", async () => {
    const { context, page } = await site.open();
    try {
      await page.evaluate(() => {
        /** @type {any} */ (window).__inkveilAutosaveQuietMs = 120_000;
      });
      // The kit places a paste at the pointer it last saw over its canvas.
      await page.mouse.move(640, 400);
      await page.mouse.move(641, 401);
      await page.evaluate(() => {
        const box = (/** @type {string} */ id, /** @type {number} */ x) => ({
          id,
          type: "rectangle",
          x,
          y: 100,
          width: 80,
          height: 60,
        });
        const data = new DataTransfer();
        // As the kit writes it: one line, no whitespace.
        data.setData(
          "text/plain",
          JSON.stringify({
            type: "excalidraw/clipboard",
            elements: [box("a", 100), box("b", 300)],
            files: {},
          }),
        );
        /** @type {HTMLElement} */ (
          document.querySelector(".excalidraw")
        ).focus();
        document.dispatchEvent(
          new ClipboardEvent("paste", { clipboardData: data, bubbles: true }),
        );
      });
      const saved = await until(async () => {
        const chats = await standInChats(page);
        return chats
          .flatMap((chat) => chat.pages)
          .find((p) => p.elements.length > 0);
      }, "the pasted boxes saved");
      assert.deepEqual(
        saved.elements.map((/** @type {{ type: string }} */ e) => e.type),
        ["rectangle", "rectangle"],
        "pasted once",
      );
    } finally {
      await context.close();
    }
  });

  it("keeps a pasted image's pixels across a page switch and a reload", async () => {
    const { context, page, watch } = await site.open();
    try {
      await pasteBlueImage(page);
      await until(async () => (await bluePixels(page)) > 1000, "the image");
      const put = await until(async () => {
        const calls = await bridgeCalls(page);
        return calls.find((c) => c.cmd === "put_file");
      }, "the image file stored");
      assert.match(String(put.args.dataURL), /^data:image\/png;base64,/);

      await openPagesOf(page, 0);
      await page.getByRole("button", { name: "New page" }).click();
      await until(async () => (await pageItems(page).count()) === 2, "page 2");
      await canvasReady(page);
      assert.equal(await bluePixels(page), 0);
      await pageItems(page).first().click();
      await canvasReady(page);
      await until(
        async () => (await bluePixels(page)) > 1000,
        "the image back after switching",
      );

      await page.reload({ waitUntil: "load" });
      await canvasReady(page);
      // A restart opens a fresh chat: the image is in the chat behind it.
      await openPagesOf(page, 1);
      await pageItems(page).first().click();
      await canvasReady(page);
      await until(
        async () => (await bluePixels(page)) > 1000,
        "the image back after a reload",
      );
      const puts = (await bridgeCalls(page)).filter(
        (c) => c.cmd === "put_file",
      );
      assert.equal(puts.length, 0, "not stored again after the reload");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
