// Drawing on the real overlay with real pointer and keyboard input, and finding it again.
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, drawStroke, skipTour, storedWorkspace, waitFor, run } from "./support/app.mjs";

const CANVAS_READY =
  "return !!document.querySelector('.excalidraw canvas') && !document.querySelector('[data-testid=loading-view]')";

async function focusOverlay(app) {
  const { xid } = await app.state("main");
  await run("xdotool", ["windowfocus", "--sync", String(xid)]);
}

describe("drawing on the overlay", () => {
  test("a stroke drawn with the pointer survives SIGTERM and a restart, in the chat behind the fresh one", async () => {
    const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
    try {
      let app = await App.start({ dataHome });
      try {
        await skipTour(app);
        await drawStroke();
      } finally {
        // Stop at once: the shell must have the page save before it exits.
        assert.deepEqual(await app.stop(), { code: 0, signal: null });
      }

      // The restart opens a fresh chat in front; it reaches the store with the next save, at quit.
      app = await App.start({ dataHome });
      await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
      await app.stop();

      app = await App.start({ dataHome });
      try {
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        const { chats } = await storedWorkspace(app);
        const strokesOf = (chat) =>
          chat.pages.flatMap((p) => p.elements ?? []).filter((e) => e.type === "freedraw" && !e.isDeleted);
        const kept = chats.findIndex((chat) => strokesOf(chat).length > 0);
        assert.ok(kept >= 0, "the stroke is kept");
        const strokes = strokesOf(chats[kept]);
        assert.equal(strokes.length, 1, "one stroke, once");
        assert.match(strokes[0].strokeColor, /^#ff0000$/i, "drawn with the red pen");
        // Each start opens a fresh chat in front; an empty one reaches the store only once its
        // canvas was ready before the quit, so the stroke's chat is behind empty ones, if any.
        assert.ok(chats.slice(0, kept).every((chat) => strokesOf(chat).length === 0));
        assert.equal(chats.filter((chat) => strokesOf(chat).length > 0).length, 1);
      } finally {
        await app.stop();
      }
    } finally {
      rmSync(dataHome, { recursive: true, force: true });
    }
  });

  test("Ctrl+T dims the desktop and clears it again; Ctrl+Shift+T asks natively first", async () => {
    const app = await App.start();
    try {
      await skipTour(app);
      await focusOverlay(app);
      await run("xdotool", ["key", "ctrl+t"]);
      await waitFor("a dimmed overlay", async () => (await app.state("main")).window_background.join() === "0,0,0,204");
      await run("xdotool", ["key", "ctrl+t"]);
      await waitFor("a clear overlay", async () => (await app.state("main")).window_background.join() === "0,0,0,0");

      await run("xdotool", ["key", "ctrl+shift+t"]);
      const [dialog] = await waitFor("the confirmation", async () => {
        const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", "^Clear Canvas$"]);
        return stdout.split("\n").filter(Boolean);
      });
      await run("xdotool", ["windowfocus", "--sync", dialog]);
      await run("xdotool", ["key", "Escape"]);
      await waitFor("the dialog gone", async () => {
        try {
          await run("xdotool", ["search", "--onlyvisible", "--name", "^Clear Canvas$"]);
          return false;
        } catch {
          return true;
        }
      });
    } finally {
      await app.dispose();
    }
  });
});
