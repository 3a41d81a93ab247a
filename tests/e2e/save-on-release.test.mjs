// A finished stroke is stored when the pointer is released, not a quiet second later: with the
// quiet period stretched to two minutes, the release's save is the only one that can store it,
// and kill -9 of the whole process tree right after it keeps the stroke.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, STORED_STROKES_SQL, drawStroke, run, skipTour, waitFor } from "./support/app.mjs";


async function storedStrokes(databasePath) {
  const { stdout } = await run("sqlite3", [databasePath, STORED_STROKES_SQL]);
  return Number(stdout.trim());
}

test("a released stroke is in the database at once and survives kill -9", async () => {
  const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
  try {
    let app = await App.start({ dataHome });
    try {
      await skipTour(app);
      await app.eval("main", "window.__inkveilAutosaveQuietMs = 120000; return null;");
      await drawStroke();
      await waitFor("the released stroke in the database", async () => (await storedStrokes(app.databasePath)) === 1);
    } finally {
      await app.killTree();
    }
    app = await App.start({ dataHome });
    try {
      await waitFor("the canvas", () => app.eval("main", `return !!document.querySelector(".excalidraw canvas.interactive")`));
      assert.equal(await storedStrokes(app.databasePath), 1, "the stroke, kept through the restart");
      const { stdout } = await run("sqlite3", [app.databasePath, "PRAGMA integrity_check"]);
      assert.equal(stdout.trim(), "ok");
    } finally {
      await app.stop();
    }
  } finally {
    rmSync(dataHome, { recursive: true, force: true });
  }
});
