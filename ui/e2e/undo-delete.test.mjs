import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { bridgeCalls, standInActiveIds } from "./support/bridge.mjs";
import {
  drawStroke,
  savedChats,
  startWorkspaceSite,
  storedChats,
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
 * A stored chat of one empty page, as the release before kept it.
 * @param {string} id
 * @param {string} title
 */
const chat = (id, title) => ({
  id,
  title,
  timestamp: Date.now() - 60_000,
  pages: [
    {
      id: `${id}-1`,
      title: "Page",
      timestamp: Date.now() - 60_000,
      isPinned: false,
      elements: [],
      appState: {},
      nextAutoNumber: 1,
    },
  ],
});

/** @param {any} chat */
const strokesOf = (chat) =>
  chat.pages
    .flatMap((/** @type {any} */ p) => p.elements)
    .filter((/** @type {any} */ e) => e.type === "freedraw" && !e.isDeleted);

/** @param {import("playwright-core").Page} page */
const chatTitles = (page) =>
  page
    .getByTestId("sidebar-chats")
    .locator(".sidebar-item__title")
    .allTextContents();

/** @param {import("playwright-core").Page} page */
const confirmsAsked = async (page) =>
  (await bridgeCalls(page)).filter((c) => c.cmd === "shell:dialog.confirm");

describe("deleting from the sidebar", () => {
  it("asks before a chat with a drawing goes, names it in a note, and Undo brings it back in place", async () => {
    const { context, page, watch } = await site.open({
      storage: { excalidraw_chats: JSON.stringify([chat("solo", "Solo")]) },
      replies: { "shell:dialog.confirm": true },
    });
    try {
      await drawStroke(page);
      const { activeChatId } = await until(async () => {
        const ids = await standInActiveIds(page);
        const chat = (await savedChats(page)).find(
          (c) => c.id === ids.activeChatId,
        );
        return chat && strokesOf(chat).length === 1 && ids;
      }, "the stroke stored");
      await page.getByTestId("sidebar-toggle-button").click();
      const active = page.locator(
        "[data-testid=sidebar-chats] li[aria-current=true]",
      );
      const title = await active.locator(".sidebar-item__title").textContent();
      const listed = await chatTitles(page);
      const at = await page
        .locator("[data-testid=sidebar-chats] li")
        .evaluateAll((items) =>
          items.findIndex((li) => li.getAttribute("aria-current") === "true"),
        );

      await active.getByRole("button", { name: "Delete" }).click();
      const note = page.getByTestId("undo-delete-note");
      await note.waitFor();
      assert.equal(await note.textContent(), `Deleted “${title}” — Undo`);
      const [asked] = await confirmsAsked(page);
      assert.equal(asked?.args.title, "Delete Chat");
      assert.equal(asked?.args.message, `Delete “${title}” and its drawings?`);
      assert.deepEqual(
        await chatTitles(page),
        listed.filter((_, i) => i !== at),
      );

      await note.getByRole("button", { name: "Undo" }).click();
      await note.waitFor({ state: "detached" });
      assert.deepEqual(await chatTitles(page), listed);
      await until(
        async () =>
          (await standInActiveIds(page)).activeChatId === activeChatId,
        "the chat active again",
      );
      const back = (await storedChats(page)).find((c) => c.id === activeChatId);
      assert.equal(strokesOf(back).length, 1);

      // An empty chat goes without asking; the note names the latest delete.
      await page
        .getByTestId("sidebar-chats")
        .getByRole("listitem")
        .filter({ hasText: "Solo" })
        .getByRole("button", { name: "Delete" })
        .click();
      await until(
        async () => (await chatTitles(page)).length === listed.length - 1,
        "the empty chat hidden",
      );
      assert.equal((await confirmsAsked(page)).length, 1);
      assert.equal(await note.textContent(), "Deleted “Solo” — Undo");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
