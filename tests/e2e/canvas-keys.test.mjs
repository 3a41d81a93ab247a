// The canvas's own keys work at once after every layer closes, with no click on the canvas first.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { App, waitFor, run, restingCentreOf, xWindowsWithRole } from "./support/app.mjs";
import { startTrayWatcher, trayItemOf } from "./support/desktop.mjs";

const CANVAS_READY =
  "return !!document.querySelector('.excalidraw canvas') && !document.querySelector('[data-testid=loading-view]')";
const shown = (selector) => `return !!document.querySelector(${JSON.stringify(selector)})`;
const rectangleChosen = "return document.querySelector('[data-testid=toolbar-rectangle]')?.checked === true";

async function focusOverlay(app) {
  const { xid } = await app.state("main");
  await run("xdotool", ["windowfocus", "--sync", String(xid)]);
}

// Back to the pen from the page itself, so that the next R has something to change.
async function choosePen(app) {
  await app.eval("main", "document.querySelector('[data-testid=toolbar-freedraw]').click(); return null;");
  await waitFor("the pen", async () => !(await app.eval("main", rectangleChosen)));
}

// Where the keys went, for a failure's message.
const FOCUS_STATE = `const a = document.activeElement;
  return { active: a ? a.tagName + "." + a.className : null, pageFocused: document.hasFocus(),
           inCanvas: !!document.querySelector(".excalidraw-container")?.contains(a),
           tool: document.querySelector(".ToolIcon_type_radio:checked")?.dataset.testid ?? null };`;

async function pressR(app, after) {
  await run("xdotool", ["key", "r"]);
  try {
    await waitFor(`the rectangle tool after ${after}`, () => app.eval("main", rectangleChosen), { timeout: 5000 });
  } catch (error) {
    const { focused } = await app.state("main");
    throw new Error(`${error.message}; ${JSON.stringify(await app.eval("main", FOCUS_STATE))}; window focused: ${focused}`);
  }
}

// Any clearly red pixel in a small box around (x, y).
async function redNear(x, y) {
  const { stdout } = await run("import", ["-window", "root", "-crop", `24x24+${x - 12}+${y - 12}`, "-depth", "8", "txt:-"]);
  return [...stdout.matchAll(/\((\d+),(\d+),(\d+)/g)].some(([, r, g, b]) => r > 180 && g < 90 && b < 90);
}

describe("canvas keys", () => {
  let watcher;
  let app;
  let tray;
  before(async () => {
    watcher = await startTrayWatcher();
    // A first start: the tour opens by itself.
    app = await App.start();
    tray = await trayItemOf(watcher, app);
    await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
    await focusOverlay(app);
  });
  after(async () => {
    await app?.dispose();
    await watcher?.stop();
  });

  test("after the tour is dismissed with Escape, R chooses the rectangle and Ctrl+Z takes back a stroke", async () => {
    await waitFor("the tour", () => app.eval("main", shown(".driver-popover")), { timeout: 20000 });
    await run("xdotool", ["key", "Escape"]);
    await waitFor("the tour gone", async () => !(await app.eval("main", shown(".driver-popover"))));
    await pressR(app, "the tour");

    await choosePen(app);
    await run("xdotool", ["mousemove", "400", "400", "mousedown", "1"]);
    for (const [x, y] of [[450, 420], [500, 440], [550, 460], [600, 480]]) {
      await run("xdotool", ["mousemove", String(x), String(y)]);
    }
    await run("xdotool", ["mouseup", "1"]);
    await waitFor("the stroke on screen", () => redNear(500, 440));
    await run("xdotool", ["key", "ctrl+z"]);
    await waitFor("the stroke taken back", async () => !(await redNear(500, 440)));
  });

  // R follows each closing at once: a key that comes before the focus is back still reaches the
  // canvas.
  test("after the palette, the reference, the settings dialog and a sidebar action", async () => {
    const layers = [
      {
        name: "the palette",
        open: () => run("xdotool", ["key", "ctrl+k"]),
        selector: "[cmdk-dialog]",
        close: () => run("xdotool", ["key", "Escape"]),
      },
      {
        name: "the shortcuts reference",
        open: () => run("xdotool", ["key", "ctrl+shift+slash"]),
        selector: "[data-testid=shortcuts-modal]",
        close: () => run("xdotool", ["key", "Escape"]),
      },
      {
        name: "the settings dialog",
        open: () => tray.click("Settings"),
        selector: "[data-testid=settings-dialog]",
        close: () => run("xdotool", ["key", "Escape"]),
      },
    ];
    for (const layer of layers) {
      await choosePen(app);
      await layer.open();
      await waitFor(layer.name, () => app.eval("main", shown(layer.selector)));
      await layer.close();
      await waitFor(`${layer.name} closed`, async () => !(await app.eval("main", shown(layer.selector))));
      await pressR(app, layer.name);
    }

    // A sidebar action chosen with the pointer: the sidebar's own button, then New chat.
    await choosePen(app);
    const [tx, ty] = await restingCentreOf(app, "[data-testid=sidebar-toggle-button]");
    await run("xdotool", ["mousemove", String(tx), String(ty), "click", "1"]);
    await waitFor("the sidebar", () => app.eval("main", shown(".sidebar--open .sidebar-header__new")));
    await pressR(app, "opening the sidebar");
    await choosePen(app);
    const [nx, ny] = await restingCentreOf(app, ".sidebar-header__new");
    const chats = () => app.eval("main", "return document.querySelectorAll('.sidebar-item').length");
    const before = await chats();
    await run("xdotool", ["mousemove", String(nx), String(ny), "click", "1"]);
    // The new chat's page brings its own tool (the pen) when it is shown: R is for that page.
    await waitFor("the new chat shown", async () =>
      (await chats()) === before + 1 &&
      (await app.eval("main", "return document.querySelector('.sidebar-item')?.classList.contains('sidebar-item--active')")),
      // A new chat mounts a new canvas: slow when other work shares the machine.
      { timeout: 40000 },
    );
    await pressR(app, "New chat");

    assert.ok(true);
  });

  // Hidden by its shortcut while the page has not yet answered the shortcut's modifiers: the
  // web view used to let the first key after the next show pass it by (one round in two).
  test("after the overlay is hidden by its shortcut and shown again, three times", async () => {
    // A press of the same shortcut within the server's repeat window (delay 660 ms, up to 500 ms
    // late) after one whose release went unseen counts as its auto-repeat: rounds keep clear.
    let lastPress = 0;
    for (let round = 1; round <= 3; round++) {
      await choosePen(app);
      await new Promise((done) => setTimeout(done, Math.max(0, lastPress + 1300 - Date.now())));
      lastPress = Date.now();
      await run("xdotool", ["key", "ctrl+shift+d"]);
      await waitFor(`the overlay hidden (round ${round})`, async () => !(await app.state("main")).mapped);
      // Shown from the tray: a second Ctrl+Shift+D this soon can be taken for the first one's
      // auto-repeat.
      await tray.click("Show/Hide");
      // The window's focus comes a moment after the map; a key before it goes elsewhere.
      await waitFor("the overlay shown and focused", async () => {
        const s = await app.state("main");
        return s.mapped && s.focused;
      });
      await pressR(app, `showing the overlay (round ${round})`);
    }
  });

  test(
    "the palette's Tool: Image opens the file chooser above the overlay; the canvas has the keys after it",
    async () => {
    await choosePen(app);
    await run("xdotool", ["key", "ctrl+k"]);
    await waitFor("the palette", () => app.eval("main", shown("[cmdk-dialog]")));
    await run("xdotool", ["type", "Tool: Image"]);
    await run("xdotool", ["key", "Return"]);
    const [chooser] = await waitFor("the file chooser", () => xWindowsWithRole("inkveil-file-chooser").then((w) => (w.length ? w : null)));
    // The root's children as xwininfo lists them: top-most first.
    const { stdout: tree } = await run("xwininfo", ["-root", "-children"]);
    const order = [...tree.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((m) => Number(m[1]));
    const { xid } = await app.state("main");
    assert.ok(order.indexOf(Number(chooser)) < order.indexOf(xid), "the chooser above the overlay");
    await run("xdotool", ["windowfocus", "--sync", chooser]);
    await run("xdotool", ["key", "Escape"]);
    await waitFor("the chooser gone", async () => (await xWindowsWithRole("inkveil-file-chooser")).length === 0);
    // The canvas kit learns of a cancelled chooser only half a second after the window has the
    // focus back (and after each key released meanwhile), and then chooses the selection tool:
    // a tool key pressed before that is overridden.
    await waitFor("the canvas kit done with the chooser", () =>
      app.eval("main", "return document.querySelector('[data-testid=toolbar-selection]')?.checked === true"),
    );
    await pressR(app, "the file chooser");
    assert.doesNotMatch(app.stderr, /Gtk-CRITICAL/);
  });
});
