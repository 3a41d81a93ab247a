// The store at the edges of its data folder: a FIFO in the database's place is refused with a
// warning and never keeps the app from quitting, and a read-only folder that becomes writable
// again gets what was drawn meanwhile.
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, symlinkSync } from "node:fs";
import { join } from "node:path";
import { App, STORED_STROKES_SQL, drawStroke, run, skipTour, waitFor, withDataHome } from "./support/app.mjs";

const CANVAS_READY = `return !!document.querySelector("[data-testid='tutorial-canvas'][aria-busy='false'] .excalidraw canvas.interactive")`;
const WARNING = `return document.querySelector("[data-testid=save-warning]")?.textContent ?? null`;

describe("the store at the edges of its data folder", () => {
  test("a link to a FIFO in the database's place is named on the overlay, and SIGTERM still ends the app", async () => {
    await withDataHome(async (dataHome) => {
      const folder = join(dataHome, "app.inkveil.Inkveil");
      mkdirSync(folder, { recursive: true });
      const fifo = join(dataHome, "fifo");
      await run("mkfifo", [fifo]);
      symlinkSync(fifo, join(folder, "workspace.sqlite"));
      const app = await App.start({ dataHome });
      try {
        const text = await waitFor("the warning", () => app.eval("main", WARNING));
        assert.match(text, /^Drawings cannot be saved: .*workspace\.sqlite.*FIFO/);
      } finally {
        // app.stop() answers null when the process was still there after its 10 s.
        const ended = await app.stop();
        assert.notEqual(ended, null, "the app ended within 10 s of SIGTERM");
        assert.equal(ended.code, 0);
      }
    });
  });

  test("a read-only folder holding a database saves what was drawn once it is writable again", async () => {
    await withDataHome(async (dataHome) => {
      let app = await App.start({ dataHome });
      try {
        await skipTour(app);
      } finally {
        await app.stop();
      }
      // A session that ends without closing the database leaves its log and shared memory.
      app = await App.start({ dataHome });
      await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
      await app.killTree();
      assert.ok(existsSync(`${app.databasePath}-wal`) && existsSync(`${app.databasePath}-shm`));
      const folder = app.dataFolder;
      app = await App.start({ dataHome, readOnly: folder });
      try {
        assert.match(await waitFor("the warning", () => app.eval("main", WARNING)), /^Drawings cannot be saved: /);
        // The warning can come before the canvas takes input.
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        await drawStroke();
        await app.makeWritable();
        await waitFor("the warning to go", async () => (await app.eval("main", WARNING)) === null);
        await waitFor("the stroke in the database", async () => {
          const { stdout } = await run("sqlite3", [app.databasePath, STORED_STROKES_SQL]);
          return stdout.trim() === "1";
        });
      } finally {
        await app.stop();
      }
    });
  });
});
