// The workspace's overlays opened the ways a presenter opens them in the real app: the tray,
// the global shortcut, and the settings that change the next start.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { App, skipTour, waitFor, run } from "./support/app.mjs";
import { focusNothing, startTrayWatcher, trayItemOf } from "./support/desktop.mjs";

const shown = (testId) => `return !!document.querySelector('[data-testid="${testId}"]')`;

describe("workspace extras", () => {
  let watcher;
  let app;
  let tray;
  before(async () => {
    watcher = await startTrayWatcher();
    app = await App.start();
    tray = await trayItemOf(watcher, app);
    // A first start runs the tour; these checks start from a settled workspace.
    await skipTour(app);
  });
  after(async () => {
    await app?.dispose();
    await watcher?.stop();
  });

  test("the tray's Settings item brings the overlay back with the settings dialog", async () => {
    await app.invoke("main", "toggle_window_visibility");
    await waitFor("overlay hidden", async () => !(await app.state("main")).mapped);
    await tray.click("Settings");
    await waitFor("overlay shown", async () => (await app.state("main")).mapped);
    await waitFor("the settings dialog", () => app.eval("main", shown("settings-dialog")));
    await app.eval("main", `document.querySelector('[data-testid="settings-close-button"]').click(); return null;`);
    await waitFor("the dialog closed", async () => !(await app.eval("main", shown("settings-dialog"))));
  });

  test("Ctrl+Shift+/ opens the keyboard shortcuts reference", async () => {
    await focusNothing();
    await run("xdotool", ["key", "ctrl+shift+slash"]);
    await waitFor("the shortcuts reference", () => app.eval("main", shown("shortcuts-modal")));
    await app.eval("main", `document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })); return null;`);
  });

  test("the palette starts a typed countdown, pauses and resets it, as the tray shows", async () => {
    const { xid } = await app.state("main");
    await run("xdotool", ["windowfocus", "--sync", String(xid)]);
    const fromPalette = async (search) => {
      await run("xdotool", ["key", "ctrl+k"]);
      await waitFor("the palette", () => app.eval("main", "return !!document.querySelector('[cmdk-dialog]')"));
      await run("xdotool", ["type", search]);
      await run("xdotool", ["key", "Return"]);
      await waitFor(`the palette closed after ${search}`, async () =>
        !(await app.eval("main", "return !!document.querySelector('[cmdk-dialog]')")),
      );
    };
    await fromPalette("timer 7");
    await waitFor("the tray counting 7 minutes", async () => ["07:00", "06:59"].includes(await tray.label()));
    await fromPalette("pause");
    await waitFor("Resume offered", async () => (await tray.entries()).some((e) => e.label === "Resume Timer"));
    await fromPalette("reset timer");
    await waitFor("no countdown", async () => (await tray.label()) === "");
  });

  test("the start-minimised switch writes settings.json and the next start is hidden", async () => {
    await tray.click("Settings");
    await waitFor("the switch, read and enabled", () =>
      app.eval("main", `const s = document.querySelector('[data-testid="start-minimized-toggle"]'); return !!s && !s.disabled;`),
    );
    await app.eval("main", `document.querySelector('[data-testid="start-minimized-toggle"]').click(); return null;`);
    const file = join(app.dataFolder, "settings.json");
    await waitFor("settings.json", () => {
      try {
        return readFileSync(file, "utf8") === '{\n  "start_minimized": true\n}';
      } catch {
        return false;
      }
    });
    const dataHome = app.dataHome;
    await app.stop();
    app = await App.start({ dataHome });
    assert.equal((await app.state("main")).mapped, false, "the overlay starts hidden");
  });
});
