// Large drawings through the flows a person uses: a few megabytes of the canvas kit's clipboard
// text pasted with Ctrl+V from the system clipboard are stored at once, not after the autosave's
// quiet period (stretched here so that only the paste's own save can store them), and kill -9 of
// the whole tree right after keeps them; after a restart, selecting that chat draws its strokes on
// the screen. How fast is bench/large_pages.mjs's business.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { clipboardText, GRID, squiggles, storedElementCount, strokePixels } from "../../bench/large-drawing.mjs";
import { App, restingCentreOf, run, skipTour, waitFor, withDataHome } from "./support/app.mjs";
import { screenPixels } from "./support/screen-truth.mjs";

// The first and the last rows of strokes, both on screen.
async function strokesOnScreen() {
  const band = (y) => screenPixels({ x: GRID.x, y, width: GRID.width, height: 24 });
  const [top, bottom] = await Promise.all([band(GRID.y), band(GRID.y + GRID.height - 30)]);
  return strokePixels(top) > 300 && strokePixels(bottom) > 300;
}

test("a 3 MB paste is stored before the quiet period, kept through kill -9, and drawn when its chat is opened", async () => {
  await withDataHome(async (dataHome) => {
    const strokes = squiggles({ bytes: 3 * 1024 * 1024, prefix: "p" });
    const file = join(dataHome, "clipboard.json");
    writeFileSync(file, clipboardText(strokes));
    let app = await App.start({ dataHome });
    const xclip = spawn("xclip", ["-quiet", "-selection", "clipboard", "-i", file], { stdio: "ignore" });
    try {
      await skipTour(app);
      await app.eval("main", "window.__inkveilAutosaveQuietMs = 120000; return null;");
      const { xid } = await app.state("main");
      await run("xdotool", ["windowfocus", "--sync", String(xid)]);
      await waitFor("xclip holding the drawing", async () => {
        const { stdout } = await run("xclip", ["-o", "-selection", "clipboard", "-t", "TARGETS"]);
        return stdout.includes("UTF8_STRING");
      });
      // The kit places a paste's middle at the pointer, which it learns from moves.
      await run("xdotool", ["mousemove", "830", "440"]);
      await run("xdotool", ["mousemove", "831", "441"]);
      await run("xdotool", ["key", "ctrl+v"]);
      await waitFor("the pasted strokes in the database", async () => (await storedElementCount(run, app.databasePath)) === strokes.length, {
        timeout: 60_000,
      });
    } finally {
      xclip.kill();
      await app.killTree();
    }

    app = await App.start({ dataHome });
    try {
      await waitFor("the canvas", () =>
        app.eval("main", "return !!document.querySelector('[data-testid=tutorial-canvas][aria-busy=false] .excalidraw canvas')"),
      );
      assert.equal(await storedElementCount(run, app.databasePath), strokes.length, "every stroke, kept through kill -9");
      assert.equal(await strokesOnScreen(), false, "a fresh chat is shown at start");
      await app.eval("main", `document.querySelector("[data-testid=sidebar-toggle-button]").click(); return null;`);
      const pasted = "[data-testid=sidebar-chats] li:nth-child(2)";
      // The list comes once the sidebar has opened; on a busy machine that can take a while.
      await waitFor("the pasted chat listed", () => app.eval("main", `return !!document.querySelector(${JSON.stringify(pasted)})`), {
        timeout: 60_000,
      });
      const [x, y] = await restingCentreOf(app, pasted);
      await run("xdotool", ["mousemove", String(x), String(y), "click", "1"]);
      await waitFor("the pasted strokes on screen", strokesOnScreen, { timeout: 60_000 });
      assert.equal(await storedElementCount(run, app.databasePath), strokes.length, "opening it writes no stroke twice");
    } finally {
      await app.stop();
    }
  });
});
