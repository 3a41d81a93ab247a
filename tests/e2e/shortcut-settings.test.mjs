// Global shortcuts set by the user: recorded in the settings dialog, set by hand in settings.json,
// and refused when another X client holds the combination. Real key presses throughout.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, waitFor, run } from "./support/app.mjs";
import { focusNothing, grabKey } from "./support/desktop.mjs";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// A second press of one combination within about a second may be taken for a key repeat.
const SAME_KEY_GAP = 1300;

const mapped = async (app) => (await app.state("main")).mapped;
const settingsFile = (app) => {
  try {
    return JSON.parse(readFileSync(join(app.dataFolder, "settings.json"), "utf8"));
  } catch {
    return null;
  }
};

// Presses a combination and checks whether the overlay changed its visibility; a round trip
// through the page after a pause lets a late toggle show up before "no change" is believed.
async function pressChanges(app, keys) {
  const before = await mapped(app);
  await focusNothing();
  await run("xdotool", ["key", keys]);
  try {
    await waitFor(`${keys} toggling the overlay`, async () => (await mapped(app)) !== before, {
      timeout: 3000,
    });
    return true;
  } catch {
    await app.eval("main", "return null");
    return (await mapped(app)) !== before;
  }
}

async function openShortcutSettings(app) {
  await app.eval("main", "window.__inkveilEmit('show-settings', null); return null");
  await waitFor("the shortcuts section", () =>
    app.eval("main", "return !!document.querySelector('[data-testid=shortcut-recorder-toggle-overlay]')"),
  );
}

const rowOf = (app, id) =>
  app.eval(
    "main",
    `const row = document.querySelector('[data-testid=shortcut-row-${id}]');
     return { keys: row.querySelector('button').textContent,
              error: row.querySelector('[role=alert]')?.textContent ?? null };`,
  );

describe("rebinding show/hide in the settings dialog", () => {
  let dataHome;
  let app;
  before(async () => {
    dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-keys-"));
    app = await App.start({ dataHome, settings: '{"start_minimized": false, "theme": "dark"}' });
  });
  after(async () => {
    await app?.stop();
    rmSync(dataHome, { recursive: true, force: true });
  });

  test("Ctrl+Alt+O recorded there toggles at once, Ctrl+Shift+D no longer does", async () => {
    await openShortcutSettings(app);
    await app.eval(
      "main",
      "document.querySelector('[data-testid=shortcut-recorder-toggle-overlay]').click(); return null",
    );
    const { xid } = await app.state("main");
    await run("xdotool", ["windowfocus", "--sync", String(xid)]);
    await run("xdotool", ["key", "ctrl+alt+o"]);
    await waitFor("the new combination in settings.json", () =>
      settingsFile(app)?.shortcuts?.["toggle-overlay"] === "<Control><Alt>o",
    );
    assert.equal(settingsFile(app).theme, "dark", "the file's other keys stay");
    await waitFor("the row showing it", async () => (await rowOf(app, "toggle-overlay")).keys === "CtrlAltO");
    await app.eval("main", "document.querySelector('[data-testid=settings-close-button]').click(); return null");

    assert.equal(await pressChanges(app, "ctrl+alt+o"), true, "the new combination toggles");
    assert.equal(await mapped(app), false);
    assert.equal(await pressChanges(app, "ctrl+shift+d"), false, "the old one does nothing");
    await pause(SAME_KEY_GAP);
    assert.equal(await pressChanges(app, "ctrl+alt+o"), true, "and brings it back");
  });

  test("the binding survives a restart", async () => {
    await app.stop();
    app = await App.start({ dataHome });
    assert.doesNotMatch(app.stderr, /global shortcut|settings\.json/);
    assert.equal(await pressChanges(app, "ctrl+alt+o"), true);
    assert.equal(await pressChanges(app, "ctrl+shift+d"), false);
  });
});

describe("a binding written in settings.json before start", () => {
  let app;
  before(async () => {
    app = await App.start({ settings: '{"shortcuts": {"toggle-overlay": "<Control><Alt>o"}}' });
  });
  after(async () => {
    await app?.dispose();
  });

  test("is the one that toggles; Ctrl+Shift+D does nothing", async () => {
    assert.equal(await pressChanges(app, "ctrl+alt+o"), true);
    assert.equal(await pressChanges(app, "ctrl+shift+d"), false);
    const listed = await app.invoke("main", "get_shortcuts");
    assert.equal(listed.value[0].display, "Ctrl+Alt+O");
  });
});

describe("a combination another client holds", () => {
  let grab;
  let app;
  before(async () => {
    grab = await grabKey("control+alt+h");
    app = await App.start();
  });
  after(async () => {
    await app?.dispose();
    await grab?.stop();
  });

  test("is refused with its reason and the previous combination keeps working", async () => {
    const refused = await app.invoke("main", "set_shortcut", {
      id: "toggle-overlay",
      accelerator: "<Control><Alt>h",
    });
    assert.deepEqual(refused, {
      ok: false,
      error:
        "Ctrl+Alt+H cannot be used: the combination is held by another application; " +
        "Ctrl+Shift+D is kept",
    });
    assert.equal(settingsFile(app), null, "nothing written");
    assert.equal(await pressChanges(app, "ctrl+shift+d"), true);
  });
});

// While the recorder listens the app holds no combination, so one that another action has reaches
// the page (and is refused there) instead of firing that action; they are held again however the
// recording ends.
describe("recording a combination another action holds", () => {
  const DISC = "cursor-circle-highlight";
  const discShown = async (app) => (await app.state(DISC)).mapped;
  const shortcutsHeld = (app) =>
    app.eval(
      "main",
      "return document.querySelector('[data-testid=shortcut-settings]')?.dataset.globalShortcuts ?? null",
    );
  const click = (app, testId) =>
    app.eval("main", `document.querySelector('[data-testid=${testId}]').click(); return null`);

  // Starts recording for an action and waits until the app has let go of every combination.
  async function startRecording(app, id) {
    await openShortcutSettings(app);
    await click(app, `shortcut-recorder-${id}`);
    await waitFor("the shortcuts suspended", async () => (await shortcutsHeld(app)) === "suspended");
    const { xid } = await app.state("main");
    await run("xdotool", ["windowfocus", "--sync", String(xid)]);
  }

  // Ctrl+Shift+X pressed away from the overlay switches the disc on, then off again.
  async function discToggles(app) {
    await focusNothing();
    await run("xdotool", ["key", "ctrl+shift+x"]);
    await waitFor("the disc on", () => discShown(app));
    await pause(SAME_KEY_GAP);
    await run("xdotool", ["key", "ctrl+shift+x"]);
    await waitFor("the disc off", async () => !(await discShown(app)));
  }

  let app;
  before(async () => {
    app = await App.start({ settings: '{"start_minimized": false}' });
  });
  after(async () => {
    await app?.dispose();
  });

  test("Ctrl+Shift+X for pass-through is refused there, the disc stays off, and works after", async () => {
    await startRecording(app, "pass-through");
    await run("xdotool", ["key", "ctrl+shift+x"]);
    await waitFor("the refusal on the row", async () => (await rowOf(app, "pass-through")).error !== null);
    assert.deepEqual(await rowOf(app, "pass-through"), {
      keys: "CtrlShiftG",
      error: "Ctrl+Shift+X is already used by Circle highlight",
    });
    assert.equal(await discShown(app), false, "the disc did not switch on");
    await waitFor("the shortcuts held again", async () => (await shortcutsHeld(app)) === "held");
    await click(app, "settings-close-button");
    await discToggles(app);
  });

  test("closing the dialog mid-recording gives the shortcuts back", async () => {
    await startRecording(app, "toggle-disc");
    await click(app, "settings-close-button");
    await waitFor("the dialog closed", async () => (await shortcutsHeld(app)) === null);
    await discToggles(app);
  });

  test("a page reloaded mid-recording gives them back too", async () => {
    await startRecording(app, "toggle-disc");
    await app.eval("main", "setTimeout(() => location.reload(), 0); return null");
    await waitFor("the reloaded page", async () => (await shortcutsHeld(app)) === null);
    await discToggles(app);
  });
});
