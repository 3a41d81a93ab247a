// The overlay on a wlroots compositor (headless sway): a layer-shell surface above a native
// Wayland window, toggled by the key bindings the app prints for sway, drawn on with the
// compositor's virtual pointer and checked in the compositor's own screenshots.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { dirname } from "node:path";
import { waitFor, skipTour } from "./support/app.mjs";
import { SwaySession, startApp, WIDTH, HEIGHT } from "./support/wayland/sway.mjs";

const bin = process.env.INKVEIL_BIN;
// The native window's colour (0, 0.6, 0) as the screen shows it.
const NATIVE = [0, 153, 0];
const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);
const isNative = (shot, x, y) => same(shot.pixel(x, y), NATIVE);
const red = ([r, g, b]) => r > 180 && g < 90 && b < 90;
const redNear = (shot, x, y) => {
  for (let dy = -12; dy <= 12; dy++) for (let dx = -12; dx <= 12; dx++) if (red(shot.pixel(x + dx, y + dy))) return true;
  return false;
};
// Where the overlay's toolbar is drawn: top centre, on every start.
const TOOLBAR = [{ x: WIDTH / 2, y: 36 }, { x: WIDTH / 2 - 60, y: 36 }, { x: WIDTH / 2 + 60, y: 36 }];
const overlayShown = (shot) => TOOLBAR.some(({ x, y }) => !isNative(shot, x, y));
const STROKE = [[400, 400], [450, 420], [500, 440], [550, 460], [600, 480]];
const STROKE_BOX = [380, 380, 240, 120];

describe("wayland: sway", () => {
  let session;
  let native;
  let app;
  before(async () => {
    session = await SwaySession.start({ bin, helpers: dirname(bin), bindings: "sway" });
    native = session.spawn([`${session.helpers}/inkveil-test-native-window`], { GDK_BACKEND: "wayland", NO_AT_BRIDGE: "1" });
    await waitFor("the native window", () => native.output.includes("mapped GdkWaylandDisplay"));
    await waitFor("the native window on screen", async () => isNative(await session.screenshot(), WIDTH / 2, HEIGHT / 2));
    app = await startApp(session);
    await skipTour(app);
  });
  after(async () => {
    app?.control.close();
    await session?.stop();
  });

  test("--print-bindings gives sway a line for every shortcut, each running a known option", () => {
    const lines = session.bindings.split("\n").filter((l) => l.startsWith("bindsym"));
    // Every line binds keys to one option of the program; later shortcut ids add lines.
    for (const line of lines) assert.match(line, /^bindsym --no-repeat \S+ exec \S+ --[a-z-]+$/, line);
    const shown = lines.map((l) => l.replace(/ exec .*--/, " --"));
    for (const expected of [
      "bindsym --no-repeat Ctrl+Shift+d --toggle",
      "bindsym --no-repeat Ctrl+Shift+c --toggle-ring",
      "bindsym --no-repeat Ctrl+Shift+x --toggle-disc",
      "bindsym --no-repeat Ctrl+Shift+slash --shortcuts",
      "bindsym --no-repeat Ctrl+Shift+m --next-monitor",
      "bindsym --no-repeat Ctrl+Shift+g --pass-through",
    ]) {
      assert.ok(shown.includes(expected), `${expected} in ${shown.join("; ")}`);
    }
    assert.doesNotMatch(session.sway.stderr, /Error on line|Unknown\/invalid command/i, "sway took every line");
  });

  test("the session line names the layer-shell path", async () => {
    await waitFor("the start-up line", () => app.child.stderr.includes("session: overlay"));
    assert.match(app.child.stderr, /^inkveil: wayland-wlroots\/other session: overlay: layer-shell/m);
    assert.doesNotMatch(app.child.stderr, /Failed to register global shortcut/);
  });

  test("Ctrl+Shift+D hides and shows the overlay over the focused native window; a stroke shows over it", async () => {
    await waitFor("the overlay shown at start", async () => overlayShown(await session.screenshot()));
    await session.keys("-M", "ctrl", "-M", "shift", "-k", "d", "-m", "shift", "-m", "ctrl");
    await waitFor("the overlay hidden", async () => !overlayShown(await session.screenshot()));

    // The native window takes the focus from a click.
    await session.pointerDo("move 1200 800");
    await session.pointerDo("click");
    await waitFor("the native window's click", () => native.output.includes("press"));

    await session.keys("-M", "ctrl", "-M", "shift", "-k", "d", "-m", "shift", "-m", "ctrl");
    await waitFor("the overlay shown above the native window", async () => overlayShown(await session.screenshot())).catch(
      async (error) => {
        // Which side lost it: the binding (the app never showed the window) or the screen.
        const { visible } = await app.control.request({ op: "state", window: "main" });
        throw new Error(`${error.message}; the app's window visible: ${visible}; the native window: ` +
          `${native.output.slice(-300)}; sway: ${session.sway.stderr.slice(-800)}`);
      },
    );

    await session.pointerDo(`move ${STROKE[0][0]} ${STROKE[0][1]}`);
    await session.pointerDo("down");
    for (const [x, y] of STROKE.slice(1)) await session.pointerDo(`move ${x} ${y}`);
    await session.pointerDo("up");
    const shot = await waitFor("the red stroke on screen", async () => {
      const s = await session.screenshot();
      return redNear(s, 500, 440) && s;
    });
    // The overlay is clear around the stroke: the native window's own pixels show there.
    for (const [x, y] of [[500, 520], [700, 440], [300, 440], [WIDTH / 2, HEIGHT / 2]]) {
      assert.deepEqual(shot.pixel(x, y), NATIVE, `native window at ${x},${y}`);
    }
    assert.ok(same(shot.pixel(1190, 792), [255, 255, 0]), "the native window's click mark shows through");
  });

  test("clicks in pass-through reach the native window and the overlay stays on top with its stroke", async () => {
    assert.ok(redNear(await session.screenshot(), 500, 440), "the stroke of the previous test");
    await session.keys("-M", "ctrl", "-M", "shift", "-k", "g", "-m", "shift", "-m", "ctrl");
    await waitFor("the pass-through badge", () => app.eval("main", "return !!document.querySelector('[data-testid=pass-through-badge]')"));
    // The stroke's pixels once the page has settled into pass-through (two equal screenshots),
    // with the pointer (which grim draws) away from it.
    await session.pointerDo("move 1500 300");
    let previous;
    const stroke = await waitFor("a settled stroke", async () => {
      const region = (await session.screenshot()).region(...STROKE_BOX);
      const settled = previous?.equals(region);
      previous = region;
      return settled && region;
    });
    const presses = () => (native.output.match(/^press /gm) ?? []).length;
    const pressed = presses();
    await session.pointerDo("move 1000 700");
    await session.pointerDo("click");
    await waitFor("the click on the native window", () => presses() > pressed && native.output.includes("press 1000 700"));

    // Clicked and focused, the native window stays under the overlay: the stroke's pixels are
    // the same as before the click.
    const after = await waitFor("the native window's click mark through the overlay", async () => {
      const s = await session.screenshot();
      return same(s.pixel(990, 692), [255, 255, 0]) && s; // beside the pointer grim draws
    });
    assert.ok(after.region(...STROKE_BOX).equals(stroke), "the stroke's pixels unchanged by the click");
    assert.ok(redNear(after, 500, 440));

    // The remote command gives the overlay its clicks back: a stroke now draws, the window gets none.
    const { code } = await session.run([session.bin, "--pass-through"]).then(() => ({ code: 0 }), (e) => ({ code: e.code }));
    assert.equal(code, 0);
    await waitFor("the badge gone", async () => !(await app.eval("main", "return !!document.querySelector('[data-testid=pass-through-badge]')")));
    const clicks = presses();
    await session.pointerDo("move 800 600");
    await session.pointerDo("down");
    for (const [x, y] of [[850, 620], [900, 640], [950, 660]]) await session.pointerDo(`move ${x} ${y}`);
    await session.pointerDo("up");
    await waitFor("the second stroke on screen", async () => redNear(await session.screenshot(), 900, 640));
    assert.equal(presses(), clicks, "the native window got no click while drawing");
  });

  test("a finished countdown's toast is a surface in the output's top-right corner", async () => {
    await session.run([session.bin, "--timer", "1"]);
    const dark = ([r, g, b]) => r < 80 && g < 80 && b < 80;
    const shot = await waitFor("the toast on screen", async () => {
      const s = await session.screenshot();
      return dark(s.pixel(1750, 100)) && s;
    }, { timeout: 90000, interval: 500 });
    assert.deepEqual(shot.pixel(1750, 300), NATIVE, "the native window below the toast");
    assert.deepEqual(shot.pixel(1912, 100), NATIVE, "a margin right of the toast");
    // No tray host here: said once, and the finished countdown's blinking icon logs nothing.
    await waitFor("the no-tray-host line", () => app.child.stderr.includes("no tray host"));
    assert.equal(app.child.stderr.match(/no tray host/g).length, 1);
    assert.doesNotMatch(app.child.stderr, /CRITICAL/);
  });
});
