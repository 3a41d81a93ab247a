// The global shortcuts under real X key presses: one toggle per keystroke, one per held
// combination, and a combination that another client already holds.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App, waitFor, run } from "./support/app.mjs";
import { focusNothing, grabKey, MapWatch } from "./support/desktop.mjs";

// Keystrokes closer together than the toggle's 300 ms debounce would count once.
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const KEYSTROKE_GAP = 400;

const mapped = async (app) => (await app.state("main")).mapped;

describe("Ctrl+Shift+D", () => {
  let app;
  let watch;
  before(async () => {
    app = await App.start();
    watch = new MapWatch((await app.state("main")).xid);
    await focusNothing();
  });
  after(async () => {
    await watch?.stop();
    await app?.dispose();
  });

  test("each keystroke toggles the overlay once, whichever window has the focus", async () => {
    const before = watch.events.length;
    await run("xdotool", ["key", "ctrl+shift+d"]);
    await waitFor("overlay hidden", async () => !(await mapped(app)));
    await pause(KEYSTROKE_GAP);
    await run("xdotool", ["key", "ctrl+shift+d"]);
    await waitFor("overlay shown", async () => await mapped(app));
    await waitFor("overlay focused", async () => (await app.state("main")).focused);
    await waitFor("both changes seen", () => watch.events.length - before >= 2);
    assert.deepEqual(watch.events.slice(before), ["Unmap", "Map"]);
  });

  test("a held combination toggles once, however long the key repeats", async () => {
    await pause(KEYSTROKE_GAP);
    const before = watch.events.length;
    await run("xdotool", ["keydown", "ctrl+shift+d"]);
    // Held long enough for the first repeat (about 660 ms) and many after it.
    await pause(1500);
    await run("xdotool", ["keyup", "ctrl+shift+d"]);
    await waitFor("overlay hidden", async () => !(await mapped(app)));
    // A round trip through the page and the X server lets any late toggle show up.
    await pause(KEYSTROKE_GAP);
    await app.eval("main", "return null");
    assert.deepEqual(watch.events.slice(before), ["Unmap"]);

    await pause(KEYSTROKE_GAP);
    await run("xdotool", ["key", "ctrl+shift+d"]);
    await waitFor("the next keystroke shows it again", async () => await mapped(app));
  });
});

describe("a combination held by another application", () => {
  let grab;
  let app;
  before(async () => {
    grab = await grabKey("control+shift+d");
    app = await App.start();
  });
  after(async () => {
    await app?.dispose();
    await grab?.stop();
  });

  test("start-up reports it in one line and goes on; Ctrl+Shift+/ still works", async () => {
    const lines = app.stderr.split("\n").filter((l) => l.includes("global shortcut"));
    assert.doesNotMatch(app.stderr, /WARNING|CRITICAL/, "no diagnostics of the key library");
    assert.deepEqual(lines, [
      "Failed to register global shortcut Ctrl+Shift+D: the combination is held by another " +
        "application. You can still use the tray icon.",
    ]);

    await app.eval(
      "main",
      `const emit = window.__inkveilEmit;
       window.__seen = [];
       window.__inkveilEmit = (event, payload) => { window.__seen.push(event); emit(event, payload); };
       return null;`,
    );
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay hidden", async () => !(await mapped(app)));
    await focusNothing();
    await run("xdotool", ["key", "ctrl+shift+slash"]);
    await waitFor("overlay shown", async () => await mapped(app));
    await waitFor("show-shortcuts announced", () =>
      app.eval("main", "return window.__seen.includes('show-shortcuts')"),
    );
  });
});
