// The overlay on KDE (headless KWin): a layer-shell surface above a native Wayland window, its
// shortcuts bound through KDE's own shortcut service, pressed through KWin's fake input and
// checked in KWin's own screenshots.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { dirname } from "node:path";
import { waitFor, skipTour } from "./support/app.mjs";
import { startApp } from "./support/wayland/sway.mjs";
import { KWinSession, KEY } from "./support/wayland-kde/kwin.mjs";

const bin = process.env.INKVEIL_BIN;
const NATIVE = [0, 153, 0];
const YELLOW = [255, 255, 0];
const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);
// KDE's key code of Ctrl+Shift+D.
const CTRL_SHIFT_D = 0x04000000 | 0x02000000 | 0x44;

describe("wayland: KDE", () => {
  let session;
  let native;
  let app;
  // The native window's middle, where the overlay shows nothing but itself.
  let middle;
  const nativeAt = (shot, x, y) => same(shot.pixel(x, y), NATIVE);
  // The overlay's toolbar, top centre of the output, over the desktop's black.
  const overlayShown = (shot) => [900, 960, 1020].some((x) => !same(shot.pixel(x, 36), [0, 0, 0]));

  before(async () => {
    session = await KWinSession.start({ bin, helpers: dirname(bin) });
    native = session.spawn([`${session.helpers}/inkveil-test-native-window`], { GDK_BACKEND: "wayland", NO_AT_BRIDGE: "1" });
    await waitFor("the native window", () => native.output.includes("mapped GdkWaylandDisplay"));
    middle = await waitFor("the native window on screen", async () => {
      const shot = await session.screenshot();
      return nativeAt(shot, 960, 540) && { x: 960, y: 540 };
    });
    app = await startApp(session);
    await skipTour(app);
  });
  after(async () => {
    app?.control.close();
    await session?.stop();
  });

  test("the session line names KDE's path and every shortcut id is in KDE's shortcut service", async () => {
    await waitFor("the start-up line", () => app.child.stderr.includes("session: overlay"));
    assert.match(app.child.stderr, /^inkveil: wayland-kde session: overlay: layer-shell/m);
    assert.doesNotMatch(app.child.stderr, /Failed to register global shortcut/);
    // --print-bindings writes a line for each id of the shortcut table: KDE must list as many.
    const printed = (await session.run([bin, "--print-bindings", "sway"])).stdout.toString();
    const ids = printed.split("\n").filter((l) => /^bindsym|^# .*: no key set/.test(l)).length;
    const names = await session.dbus("org.kde.kglobalaccel", "/component/inkveil", "org.kde.kglobalaccel.Component.shortcutNames");
    assert.equal(names.match(/'[^']+'/g).length, ids, names);
    const infos = await session.dbus("org.kde.kglobalaccel", "/component/inkveil", "org.kde.kglobalaccel.Component.allShortcutInfos");
    assert.match(infos, new RegExp(`'toggle-overlay', 'Show/Hide', 'inkveil', 'Inkveil', '[^']*', '[^']*', \\[${CTRL_SHIFT_D}\\]`), infos);
  });

  test("Ctrl+Shift+D hides and shows the overlay above the focused native window", async () => {
    await waitFor("the overlay shown", async () => overlayShown(await session.screenshot()));
    await session.combination(KEY.ctrl, KEY.shift, KEY.d);
    await waitFor("the overlay hidden", async () => !overlayShown(await session.screenshot()));

    // The native window takes the focus from a click: its mark shows where it was clicked.
    await session.inputDo(`move ${middle.x + 200} ${middle.y + 150}`);
    await session.inputDo("click");
    await waitFor("the native window's click", () => /^press /m.test(native.output));
    await waitFor("the click mark", async () => same((await session.screenshot()).pixel(middle.x + 200, middle.y + 150), YELLOW));

    await session.combination(KEY.ctrl, KEY.shift, KEY.d);
    const shot = await waitFor("the overlay shown above the native window", async () => {
      const s = await session.screenshot();
      return overlayShown(s) && s;
    });
    // The keys went to KDE's shortcut, not to the focused window: it saw the modifiers only.
    assert.doesNotMatch(native.output, /^key d$/im);
    // Transparent above the window: its own pixels and its click mark show through.
    assert.ok(nativeAt(shot, middle.x, middle.y), `native window pixel ${shot.pixel(middle.x, middle.y)}`);
    assert.ok(same(shot.pixel(middle.x + 200, middle.y + 150), YELLOW), "the click mark through the overlay");
  });

  test("a stroke shows over the native window, and in pass-through a click reaches it", async () => {
    const start = [middle.x - 200, middle.y - 100];
    await session.inputDo(`move ${start[0]} ${start[1]}`);
    await session.inputDo("down");
    for (let i = 1; i <= 5; i++) await session.inputDo(`move ${start[0] + 40 * i} ${start[1] + 15 * i}`);
    await session.inputDo("up");
    const red = ([r, g, b]) => r > 180 && g < 90 && b < 90;
    const redNear = (s, x, y) => {
      for (let dy = -10; dy <= 10; dy++) for (let dx = -10; dx <= 10; dx++) if (red(s.pixel(x + dx, y + dy))) return true;
      return false;
    };
    await waitFor("the stroke on screen", async () => redNear(await session.screenshot(), start[0] + 100, start[1] + 38));
    const presses = () => (native.output.match(/^press /gm) ?? []).length;
    const before = presses();

    await session.combination(KEY.ctrl, KEY.shift, KEY.g);
    await waitFor("the pass-through badge", () => app.eval("main", "return !!document.querySelector('[data-testid=pass-through-badge]')"));
    await session.inputDo(`move ${middle.x + 300} ${middle.y - 150}`);
    await session.inputDo("click");
    await waitFor("the click on the native window", () => presses() > before);
    const shot = await waitFor("its mark through the overlay", async () => {
      const s = await session.screenshot();
      return same(s.pixel(middle.x + 300, middle.y - 150), YELLOW) && s;
    });
    // The clicked window took the focus and stays under the overlay: the stroke is still on top.
    assert.ok(redNear(shot, start[0] + 100, start[1] + 38), "the stroke still on top after the click");
  });

  test("rebinding in Inkveil sets the new keys in KDE and the old ones no longer act", async () => {
    const invoke = (cmd, args) => app.eval("main", `
      const reply = await window.webkit.messageHandlers.inkveil.postMessage(${JSON.stringify(JSON.stringify({ cmd, args }))});
      return JSON.parse(reply);`);
    // Out of pass-through (the previous test), so the toolbar shows.
    await session.run([session.bin, "--pass-through"]);
    await waitFor("the overlay shown", async () => overlayShown(await session.screenshot()));
    await invoke("set_shortcut", { id: "toggle-overlay", accelerator: "<Control><Alt>o" });
    const CTRL_ALT_O = 0x04000000 | 0x08000000 | 0x4f;
    const infos = await session.dbus("org.kde.kglobalaccel", "/component/inkveil", "org.kde.kglobalaccel.Component.allShortcutInfos");
    assert.match(infos, new RegExp(`'toggle-overlay', 'Show/Hide', 'inkveil', 'Inkveil', '[^']*', '[^']*', \\[${CTRL_ALT_O}\\]`), infos);

    await session.combination(KEY.ctrl, KEY.alt, KEY.o);
    await waitFor("the overlay hidden by the new keys", async () => !overlayShown(await session.screenshot()));
    // The old keys are no shortcut any more: they reach the focused native window.
    await session.combination(KEY.ctrl, KEY.shift, KEY.d);
    await waitFor("Ctrl+Shift+D at the native window", () => /^key d$/im.test(native.output));
    const { visible } = await app.control.request({ op: "state", window: "main" });
    assert.equal(visible, false);
  });
});
