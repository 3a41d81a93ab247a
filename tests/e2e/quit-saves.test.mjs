// Quitting while another process holds the database: a short lock is waited out and the stroke
// stored; past the quit's bound, what is unsaved goes to the recovery file named on stderr, and
// the next start offers it back: Restore, clicked with the pointer, stores it and shows it. A
// `--quit` from another launch ends with that outcome too.
import { test, describe, before, after } from "node:test";
import { spawn } from "node:child_process";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { App, drawStroke, redNear, restingCentreOf, rootPixel, run, skipTour, waitFor, withDataHome } from "./support/app.mjs";
import { startTrayWatcher, trayItemOf } from "./support/desktop.mjs";
import { exitWithin, holdExclusiveLock, sql, terminateTimed } from "./support/quit-lock.mjs";

const CANVAS_READY = `return !!document.querySelector("[data-testid='tutorial-canvas'][aria-busy='false'] .excalidraw canvas.interactive")`;
const STROKES = "SELECT count(*) FROM elements WHERE element ->> 'type' = 'freedraw'";
const SAVING = `return document.querySelector("[data-testid=quit-saving-note]")?.textContent ?? null`;

// `inkveil --quit` from another launch: its exit status, stderr and when it ended.
function quitFromAnotherLaunch(app) {
  const child = spawn(process.env.INKVEIL_BIN, ["--quit"], {
    env: { ...process.env, XDG_DATA_HOME: app.dataHome },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (d) => (stderr += d));
  return new Promise((resolve) => child.on("exit", (code) => resolve({ code, stderr, at: Date.now() })));
}

// A second stroke, below drawStroke's, so that each can be told apart on screen.
async function drawLowerStroke() {
  await run("xdotool", ["mousemove", "400", "640", "mousedown", "1"]);
  for (const [x, y] of [[450, 660], [500, 680], [550, 700], [600, 720]]) {
    await run("xdotool", ["mousemove", String(x), String(y)]);
  }
  await run("xdotool", ["mouseup", "1"]);
  await waitFor("the lower stroke on screen", () => redNear(500, 680));
}

async function clickOn(app, selector) {
  const [x, y] = await restingCentreOf(app, selector);
  const window = await app.state("main");
  await run("xdotool", ["mousemove", String(window.x + x), String(window.y + y), "click", "1"]);
}

// A started app with one stroke stored; the lower one is drawn later.
async function startWithStoredStroke(dataHome) {
  const app = await App.start({ dataHome });
  await skipTour(app);
  await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
  await drawStroke();
  await waitFor("the first stroke stored", async () => (await sql(app.databasePath, STROKES)) === "1");
  return app;
}

// The screen just inside the note's left edge (its background), and just outside it (the
// desktop through the clear overlay), halfway down.
async function noteEdgePixels(app, selector) {
  const [x, y] = await app.eval(
    "main",
    `const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
     return [Math.round(r.left), Math.round(r.top + r.height / 2)];`,
  );
  const window = await app.state("main");
  return Promise.all([rootPixel(window.x + x + 4, window.y + y), rootPixel(window.x + x - 8, window.y + y)]);
}

describe("quitting while the database is locked", () => {
  let watcher;
  before(async () => (watcher = await startTrayWatcher()));
  after(async () => watcher?.stop());

  test("a lock held for 3 s is waited out: SIGTERM right after a stroke stores it and exits 0", async () => {
    await withDataHome(async (dataHome) => {
      const app = await startWithStoredStroke(dataHome);
      const lock = await holdExclusiveLock(app.databasePath, 3);
      try {
        await drawLowerStroke();
        const ended = await terminateTimed(app, 30000);
        assert.notEqual(ended, null, "the app ended");
        assert.equal(ended.code, 0, app.stderr);
        assert.equal(await lock.released, 0);
        assert.equal(await sql(app.databasePath, STROKES), "2");
        assert.ok(!existsSync(join(app.dataFolder, "workspace.recovery.json")));
      } finally {
        await lock.release();
      }
    });
  });

  test("--quit from another launch ends with the quit's outcome: past the bound it fails and names the recovery file", async () => {
    await withDataHome(async (dataHome) => {
      const app = await startWithStoredStroke(dataHome);
      const lock = await holdExclusiveLock(app.databasePath, 30);
      try {
        await drawLowerStroke();
        const caller = quitFromAnotherLaunch(app);
        const ended = await exitWithin(app, 30000);
        assert.notEqual(ended, null, "the app ended");
        assert.notEqual(ended.code, 0, app.stderr);
        const quit = await caller;
        assert.notEqual(quit.code, 0, "the caller is not told the drawings were stored");
        assert.match(quit.stderr, /kept in \S+workspace\.recovery\.json/);
      } finally {
        await lock.release();
      }
    });
  });

  test("past the bound the stroke goes to the recovery file, and Restore at the next start stores and shows it", async () => {
    await withDataHome(async (dataHome) => {
      let app = await startWithStoredStroke(dataHome);
      const tray = await trayItemOf(watcher, app);
      const lock = await holdExclusiveLock(app.databasePath, 30);
      const recovery = join(app.dataFolder, "workspace.recovery.json");
      try {
        await drawLowerStroke();
        const signalled = Date.now();
        app.process.kill("SIGTERM");
        // The overlay says why the app has not quit yet.
        assert.match(await waitFor("the saving note", () => app.eval("main", SAVING)), /^Saving/);
        await waitFor("the note painted on screen", async () => {
          const [inside, outside] = await noteEdgePixels(app, "[data-testid=quit-saving-note]");
          return inside.every((c) => c > 230) && outside.some((c) => c < 200);
        });
        // And the tray: its title, and the Quit item greyed out under the same words.
        await waitFor("the tray saying so", async () => (await tray.label()) === "Saving…");
        const quitItem = (await tray.entries()).find((e) => e.label === "Saving…");
        assert.equal(quitItem?.enabled, false);
        const ended = await exitWithin(app, 30000, signalled);
        assert.notEqual(ended, null, "the app ended");
        assert.notEqual(ended.code, 0, app.stderr);
        const named = app.stderr.match(/kept in (\S+workspace\.recovery\.json)/);
        assert.ok(named, app.stderr);
        assert.equal(named[1], recovery);
        const kept = JSON.parse(readFileSync(recovery, "utf8"));
        assert.equal(kept.version, 1);
        const strokes = kept.pages.flatMap((p) => p.page.elements).filter((e) => e.type === "freedraw");
        assert.equal(strokes.length, 2, "the page as it was drawn");
      } finally {
        await lock.release();
      }
      assert.equal(await sql(app.databasePath, STROKES), "1");

      app = await App.start({ dataHome });
      try {
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        await waitFor("the restore offer", () =>
          app.eval("main", `return !!document.querySelector("[data-testid=recovery-restore]")`),
        );
        assert.equal(await redNear(500, 680), false, "a fresh chat is shown before the restore");
        await clickOn(app, "[data-testid=recovery-restore]");
        await waitFor("the stroke stored", async () => (await sql(app.databasePath, STROKES)) === "2");
        await waitFor("the recovery file removed", () => !existsSync(recovery));
        // The page loads again, at the recovered page.
        await waitFor("the restored page on screen", async () => (await redNear(500, 680)) && (await redNear(500, 440)), {
          timeout: 30000,
        });
        assert.equal(await app.eval("main", `return !!document.querySelector("[data-testid=recovery-offer]")`), false);
      } finally {
        await app.stop();
      }
    });
  });
});
