// Deleting a chat from the sidebar, as a person does it with the real pointer: a chat with a
// drawing asks first, a note offers Undo, and the store keeps the chat until the undo window
// has passed while the app runs: through Undo, through a quit inside the window, and gone
// for good once the window has passed.
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { App, drawStroke, redNear, restingCentreOf, run, skipTour, storedWorkspace, waitFor, withDataHome } from "./support/app.mjs";
import { expectScreenMatchesPage } from "./support/screen-truth.mjs";

const CANVAS_READY = `return !!document.querySelector("[data-testid='tutorial-canvas'][aria-busy='false'] .excalidraw canvas.interactive")`;
const NOTE = "[data-testid=undo-delete-note]";
const ACTIVE_CHAT = "[data-testid=sidebar-chats] li[aria-current=true]";

const strokesOf = (chat) => chat.pages.flatMap((p) => p.elements).filter((e) => e.type === "freedraw" && !e.isDeleted);
const shown = (selector) => `return !!document.querySelector(${JSON.stringify(selector)})`;

// The real pointer over what a selector finds in the overlay's page, wherever the overlay is.
async function pointAt(app, selector) {
  const [x, y] = await restingCentreOf(app, selector);
  const window = await app.state("main");
  await run("xdotool", ["mousemove", String(window.x + x), String(window.y + y)]);
}

async function clickOn(app, selector) {
  await pointAt(app, selector);
  await run("xdotool", ["click", "1"]);
}

const sidebarChatIds = (app) =>
  app.eval(
    "main",
    `return [...document.querySelectorAll("[data-testid=sidebar-chats] li")].map((li) => li.textContent);`,
  );

async function openSidebar(app) {
  if (await app.eval("main", shown(".sidebar--open [data-testid=sidebar-chats]"))) return;
  if (await app.eval("main", shown(".sidebar--open"))) {
    await clickOn(app, "[aria-label='Back to chats']");
  } else {
    await clickOn(app, "[data-testid=sidebar-toggle-button]");
  }
  await waitFor("the chats list", () => app.eval("main", shown(".sidebar--open [data-testid=sidebar-chats]")));
}

// A new chat from the sidebar with a red stroke on it, stored: answers the chat's id.
async function drawInNewChat(app) {
  await openSidebar(app);
  const before = await app.eval("main", `return document.querySelectorAll("[data-testid=sidebar-chats] li").length`);
  await clickOn(app, ".sidebar-header__new");
  await waitFor(
    "the new chat",
    async () =>
      (await app.eval("main", `return document.querySelectorAll("[data-testid=sidebar-chats] li").length`)) ===
      before + 1,
  );
  await waitFor("its canvas", () => app.eval("main", CANVAS_READY), { timeout: 40_000 });
  await drawStroke();
  return waitFor("the stroke stored", async () => {
    const { chats } = await storedWorkspace(app);
    return chats.find((chat) => strokesOf(chat).length === 1)?.id;
  });
}

const dialogShown = async (title) => {
  try {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return [];
  }
};

// Deletes the active chat with its Delete button and confirms in the native dialog.
async function deleteActiveChat(app) {
  await openSidebar(app);
  // The item's buttons show under the pointer.
  await pointAt(app, `${ACTIVE_CHAT} .sidebar-item__body`);
  await clickOn(app, `${ACTIVE_CHAT} [aria-label=Delete]`);
  const [dialog] = await waitFor("the confirmation", async () => {
    const found = await dialogShown("Delete Chat");
    return found.length > 0 && found;
  });
  await run("xdotool", ["windowfocus", "--sync", dialog]);
  await run("xdotool", ["key", "Return"]);
  await waitFor("the dialog gone", async () => (await dialogShown("Delete Chat")).length === 0);
  await waitFor("the undo note", () => app.eval("main", shown(NOTE)));
}

const storedChat = async (app, id) => (await storedWorkspace(app)).chats.find((chat) => chat.id === id);

describe("undoing a delete", () => {
  test("a deleted chat with a drawing comes back with Undo, and outlives a quit inside the window", async () => {
    await withDataHome(async (dataHome) => {
      let app = await App.start({ dataHome });
      let id;
      try {
        await skipTour(app);
        id = await drawInNewChat(app);
        const listed = await sidebarChatIds(app);

        await deleteActiveChat(app);
        const note = await app.eval("main", `return document.querySelector(${JSON.stringify(NOTE)}).textContent`);
        assert.match(note, /^Deleted “Chat .+” — Undo$/);
        assert.equal((await sidebarChatIds(app)).length, listed.length - 1);
        await expectScreenMatchesPage(app, "the undo note");
        assert.equal(strokesOf(await storedChat(app, id)).length, 1, "the store keeps the chat meanwhile");

        await clickOn(app, `${NOTE} button`);
        await waitFor("the note gone", async () => !(await app.eval("main", shown(NOTE))));
        await waitFor("the chat back in its place", async () => (await sidebarChatIds(app)).join() === listed.join());
        await waitFor("its canvas", () => app.eval("main", CANVAS_READY), { timeout: 40_000 });
        await waitFor("its stroke on screen", () => redNear(500, 440));
        const back = await waitFor("the chat active in the store", async () => {
          const workspace = await storedWorkspace(app);
          return workspace.activeChatId === id && workspace;
        });
        assert.equal(strokesOf(back.chats.find((chat) => chat.id === id)).length, 1);

        // Deleted again, and the app told to quit before the window has passed.
        await deleteActiveChat(app);
      } finally {
        assert.deepEqual(await app.stop(), { code: 0, signal: null });
      }

      app = await App.start({ dataHome });
      try {
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        const kept = await storedChat(app, id);
        assert.ok(kept, "the chat is still stored");
        assert.equal(strokesOf(kept).length, 1, "with its drawing");
      } finally {
        await app.stop();
      }
    });
  });

  test("once the window has passed the chat is gone from the store", async () => {
    await withDataHome(async (dataHome) => {
      const app = await App.start({ dataHome });
      try {
        await skipTour(app);
        // Shortened for the test; the real window is tried above.
        await app.eval("main", "window.__inkveilUndoDeleteMs = 1500; return null;");
        const id = await drawInNewChat(app);
        await deleteActiveChat(app);
        await waitFor("the chat gone from the store", async () => !(await storedChat(app, id)));
        await waitFor("the note gone", async () => !(await app.eval("main", shown(NOTE))));
      } finally {
        await app.stop();
      }
    });
  });
});
