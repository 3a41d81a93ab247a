// The app's own workspace store, tried from outside the app: drawings survive kill -9 of the
// whole process tree, large strokes and pasted images survive a restart, a read-only data
// folder is reported, and the local storage of the release before is imported once.
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { App, STORED_STROKES_SQL, drawStroke, integrityOf, run, skipTour, storedWorkspace, waitFor, withDataHome } from "./support/app.mjs";

const CANVAS_READY = `return !!document.querySelector("[data-testid='tutorial-canvas'][aria-busy='false'] .excalidraw canvas.interactive")`;

const strokesOf = (chat) => chat.pages.flatMap((p) => p.elements).filter((e) => e.type === "freedraw" && !e.isDeleted);

// Pastes, as canvas clipboard text, a freehand stroke of about `bytes` of JSON and a 120×120 blue
// PNG image beside it; answers the stroke's point count.
function pasteStrokeAndImage(app, bytes) {
  return app.eval(
    "main",
    `const png = document.createElement("canvas");
     png.width = png.height = 120;
     const g = png.getContext("2d");
     g.fillStyle = "#0000ff";
     g.fillRect(0, 0, 120, 120);
     const dataURL = png.toDataURL("image/png");
     const base = { angle: 0, strokeColor: "#1e1e1e", backgroundColor: "transparent", fillStyle: "solid",
       strokeWidth: 1, strokeStyle: "solid", roughness: 0, opacity: 100, groupIds: [], frameId: null,
       roundness: null, seed: 1, version: 1, versionNonce: 1, isDeleted: false, boundElements: null,
       updated: 1, link: null, locked: false };
     const points = [];
     for (let i = 0; i * 24 < ${bytes}; i++) points.push([i * 0.0013 + 0.123456, Math.sin(i / 50) * 80.654321]);
     const stroke = { ...base, id: "big-stroke", type: "freedraw", x: 200, y: 200, width: 400, height: 160,
       points, pressures: [], simulatePressure: true, lastCommittedPoint: null };
     const image = { ...base, id: "blue-image", type: "image", x: 700, y: 200, width: 120, height: 120,
       fileId: "blue-file", status: "saved", scale: [1, 1], crop: null };
     const files = { "blue-file": { id: "blue-file", mimeType: "image/png", dataURL, created: Date.now() } };
     const data = new DataTransfer();
     data.setData("text/plain", JSON.stringify({ type: "excalidraw/clipboard", elements: [stroke, image], files }));
     document.querySelector(".excalidraw").focus();
     document.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
     return points.length;`,
  );
}

// How many pure blue pixels the shown canvas paints: a broken image paints none.
const bluePixels = (app) =>
  app.eval(
    "main",
    `const canvas = document.querySelector(".excalidraw canvas.static");
     const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
     let n = 0;
     for (let i = 0; i < data.length; i += 4) if (data[i] === 0 && data[i + 1] === 0 && data[i + 2] === 255) n++;
     return n;`,
  );

// Clicks through the sidebar like a user: the chat at `chat` (0: the newest), then, when given,
// its page at `page` or its New page button.
async function openPage(app, chat, page) {
  await app.eval(
    "main",
    `if (!document.querySelector("[data-testid=sidebar-chats], [data-testid=sidebar-pages]"))
       document.querySelector("[data-testid=sidebar-toggle-button]").click();
     document.querySelector("[aria-label='Back to chats']")?.click();
     return null;`,
  );
  await waitFor("the chats list", () =>
    app.eval("main", `return document.querySelectorAll("[data-testid=sidebar-chats] li").length > ${chat}`),
  );
  await app.eval("main", `document.querySelectorAll("[data-testid=sidebar-chats] li .sidebar-item__body")[${chat}].click(); return null;`);
  await waitFor("the pages list", () => app.eval("main", `return !!document.querySelector("[data-testid=sidebar-pages]")`));
  await app.eval(
    "main",
    page === "new"
      ? `document.querySelector("[aria-label='New page']").click(); return null;`
      : `document.querySelectorAll("[data-testid=sidebar-pages] li .sidebar-item__body")[${page}].click(); return null;`,
  );
  // A page with a 6 MB stroke takes seconds to mount on a busy machine.
  await waitFor("the page's canvas", () => app.eval("main", CANVAS_READY), { timeout: 60_000 });
}

describe("the workspace store", () => {
  test("a stroke is kept through kill -9 of the whole process tree, in a sound database and in a backup taken meanwhile", async () => {
    await withDataHome(async (dataHome) => {
      let app = await App.start({ dataHome });
      try {
        await skipTour(app);
        await drawStroke();
        // The autosave comes a second after the last change.
        await sleep(2000);
        // The backup the README gives, taken while the app runs, holds the stroke.
        const backup = join(dataHome, "backup.sqlite");
        await waitFor("a backup holding the stroke", async () => {
          await run("sqlite3", [app.databasePath, `.backup '${backup}'`]);
          const { stdout } = await run("sqlite3", [backup, STORED_STROKES_SQL]);
          return stdout.trim() === "1";
        });
        assert.equal(await integrityOf(backup), "ok");
      } finally {
        await app.killTree();
      }
      assert.equal(await integrityOf(app.databasePath), "ok");

      app = await App.start({ dataHome });
      try {
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        const { chats } = await storedWorkspace(app);
        // This start's fresh chat is not stored yet: the stroke's chat is the newest stored one.
        assert.equal(strokesOf(chats[0]).length, 1, "the stroke, once");
        assert.match(strokesOf(chats[0])[0].strokeColor, /^#ff0000$/i);
        assert.equal(chats.filter((chat) => strokesOf(chat).length > 0).length, 1);
      } finally {
        await app.stop();
      }
    });
  });

  test("a 6 MB stroke and a pasted image survive a page switch and a restart, the image unbroken", async (t) => {
    await withDataHome(async (dataHome) => {
      let app = await App.start({ dataHome });
      try {
        await skipTour(app);
        const points = await pasteStrokeAndImage(app, 6_000_000);
        // The canvas kit takes its time over a 6 MB paste.
        await waitFor("the image on the canvas", async () => (await bluePixels(app)) > 5000, { timeout: 60_000 });
        await openPage(app, 0, "new");
        assert.equal(await bluePixels(app), 0, "a new page is empty");
        await openPage(app, 0, 0);
        const switched = Date.now();
        // Under load the canvas kit may take many seconds to draw the 6 MB stroke again.
        await waitFor("the image back after the switch", async () => (await bluePixels(app)) > 5000, {
          timeout: 60_000,
        });
        t.diagnostic(`image back ${Date.now() - switched} ms after the canvas`);
        const { chats } = await storedWorkspace(app);
        const big = strokesOf(chats[0]).find((s) => s.points.length === points);
        assert.ok(big, "the big stroke is stored");
      } finally {
        assert.deepEqual(await app.stop(), { code: 0, signal: null });
      }

      app = await App.start({ dataHome });
      try {
        const t0 = Date.now();
        // Loading a workspace this large takes a while on a slow machine: wait longer for it.
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY), { timeout: 90_000 });
        t.diagnostic(`canvas ready ${Date.now() - t0} ms after the restart`);
        const { chats } = await storedWorkspace(app);
        const stored = chats.find((chat) => chat.pages.some((p) => p.elements.some((e) => e.type === "image")));
        assert.ok(stored, "the page with the image is stored");
        const page = stored.pages.find((p) => p.elements.some((e) => e.type === "image"));
        assert.ok(JSON.stringify(page).length > 6_000_000, "the whole stroke is stored");
        const image = page.elements.find((e) => e.type === "image");
        const files = await app.invoke("main", "get_files", { ids: [image.fileId] });
        assert.equal(files.value.files.length, 1, "the image file is stored");
        assert.match(files.value.files[0].dataURL, /^data:image\/png;base64,/);

        // The restart put a fresh chat in front: the pasted page is in the chat behind it.
        const chatIndex = 1 + chats.indexOf(stored);
        await openPage(app, chatIndex, stored.pages.indexOf(page));
        const opened = Date.now();
        await waitFor("the image painted after the restart", async () => (await bluePixels(app)) > 5000, {
          timeout: 60_000,
        });
        t.diagnostic(`image painted ${Date.now() - opened} ms after the canvas`);
      } finally {
        await app.stop();
      }
    });
  });

  test("a read-only data folder shows the warning", async () => {
    await withDataHome(async (dataHome) => {
      const folder = join(dataHome, "app.inkveil.Inkveil");
      mkdirSync(folder, { recursive: true });
      const app = await App.start({ dataHome, readOnly: folder });
      try {
        const text = await waitFor("the warning", () =>
          app.eval("main", `return document.querySelector("[data-testid=save-warning]")?.textContent ?? null`),
        );
        assert.match(text, /^Drawings cannot be saved: .+/);
      } finally {
        await app.stop();
      }
    });
  });

  test("the chats of the release before, in local storage, are imported once and left in place", async () => {
    await withDataHome(async (dataHome) => {
      const chats = [
        {
          id: "chat_old_b",
          title: "Talk rehearsal",
          timestamp: 2,
          pages: [
            { id: "page_b1", title: "Intro", timestamp: 2, isPinned: true, elements: [], appState: {}, nextAutoNumber: 3 },
            { id: "page_b2", title: "Demo", timestamp: 3, isPinned: false, elements: [{ id: "e1", type: "freedraw", points: [[0, 0]], isDeleted: false }], appState: { scrollX: 5 } },
          ],
        },
        { id: "chat_old_a", title: "Older", timestamp: 1, pages: [{ id: "page_a1", title: "Only", timestamp: 1, isPinned: false, elements: [], appState: {}, nextAutoNumber: 1 }] },
      ];
      const local = {
        excalidraw_chats: JSON.stringify(chats),
        excalidraw_active_chat: "chat_old_b",
        excalidraw_active_page: "page_b2",
      };
      let app = await App.start({ dataHome });
      try {
        await skipTour(app);
        // What the release before left: its keys in local storage, and no database yet.
        await app.eval("main", `Object.entries(${JSON.stringify(local)}).forEach(([k, v]) => localStorage.setItem(k, v)); return null;`);
      } finally {
        await app.stop();
      }
      for (const suffix of ["", "-wal", "-shm"]) rmSync(app.databasePath + suffix, { force: true });

      app = await App.start({ dataHome });
      try {
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        const stored = await waitFor("the import", async () => {
          const workspace = await storedWorkspace(app);
          return workspace.imported && workspace.chats.length === 2 ? workspace : null;
        });
        assert.deepEqual(
          stored.chats.map((c) => [c.id, c.title, c.pages.map((p) => [p.id, p.title, p.isPinned, p.elements.length])]),
          [
            ["chat_old_b", "Talk rehearsal", [["page_b1", "Intro", true, 0], ["page_b2", "Demo", false, 1]]],
            ["chat_old_a", "Older", [["page_a1", "Only", false, 0]]],
          ],
        );
        assert.equal(stored.chats[0].pages[0].nextAutoNumber, 3);
        assert.deepEqual([stored.activeChatId, stored.activePageId], ["chat_old_b", "page_b2"]);
        const kept = await app.eval(
          "main",
          `return ${JSON.stringify(Object.keys(local))}.map((k) => localStorage.getItem(k));`,
        );
        assert.deepEqual(kept, Object.values(local), "the local storage keys are left as they were");
      } finally {
        await app.stop();
      }

      // Imported once: a later start does not bring the chats in again.
      app = await App.start({ dataHome });
      try {
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        const { chats: again } = await storedWorkspace(app);
        assert.equal(again.filter((c) => c.id === "chat_old_b").length, 1);
      } finally {
        await app.stop();
      }
    });
  });
});
