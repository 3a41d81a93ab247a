// Quitting never loses what the page saves on its way out: the tray's Quit and SIGTERM both let
// the overlay page save before the process ends with status 0; a second signal does not cut
// that short (the quit is bounded anyway, and cutting it would drop what is not stored yet).
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, waitFor } from "./support/app.mjs";
import { startTrayWatcher, trayItemOf } from "./support/desktop.mjs";

// Replaces the page's save hook with one that takes a while and records that it ran; with hang
// it never finishes.
const slowSaveHook = ({ hang = false } = {}) => `
  localStorage.setItem("e2e-written", "kept");
  window.__inkveilBeforeQuit = async () => {
    localStorage.setItem("e2e-save-started", "yes");
    await new Promise((resolve) => setTimeout(resolve, 300));
    ${hang ? "await new Promise(() => {});" : ""}
    localStorage.setItem("e2e-saved", "yes");
    return true;
  };
  return null;`;

// Runs body with an app on a fresh data folder; afterwards, what a restart finds in storage.
async function quitSession(body) {
  const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
  try {
    const app = await App.start({ dataHome });
    try {
      await body(app);
    } finally {
      await app.stop();
    }
    const again = await App.start({ dataHome });
    try {
      return await again.eval(
        "main",
        `return ["e2e-written", "e2e-save-started", "e2e-saved"].map((k) => localStorage.getItem(k));`,
      );
    } finally {
      await again.stop();
    }
  } finally {
    rmSync(dataHome, { recursive: true, force: true });
  }
}

describe("quitting", () => {
  let watcher;
  before(async () => (watcher = await startTrayWatcher()));
  after(async () => watcher?.stop());

  const ways = {
    "Quit in the tray": async (app) => (await trayItemOf(watcher, app)).click("Quit"),
    SIGTERM: async (app) => app.process.kill("SIGTERM"),
  };
  for (const [way, quit] of Object.entries(ways)) {
    test(`${way} lets the page save, then exits with status 0`, async () => {
      const stored = await quitSession(async (app) => {
        await app.eval("main", slowSaveHook());
        await quit(app);
        assert.deepEqual(await app.exited, { code: 0, signal: null });
      });
      assert.deepEqual(stored, ["kept", "yes", "yes"]);
    });
  }

  test("a second signal while the page saves does not cut the save short", async () => {
    await quitSession(async (app) => {
      await app.eval("main", slowSaveHook({ hang: true }));
      app.process.kill("SIGTERM");
      await waitFor("the save under way", () =>
        app.eval("main", `return localStorage.getItem("e2e-save-started") === "yes"`),
      );
      assert.equal(app.process.exitCode, null, "the first signal waits for the page");
      app.process.kill("SIGINT");
      // Only the save's deadline ends a page that never answers, with the unsaved status (3);
      // the second signal used to end it at once with 0, whatever was not stored.
      assert.deepEqual(await app.exited, { code: 3, signal: null });
    });
  });
});
