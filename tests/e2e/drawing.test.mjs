// Drawing on the real overlay with real pointer and keyboard input, and finding it again.
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, drawStroke, redNear, skipTour, storedWorkspace, waitFor, run } from "./support/app.mjs";

const RECTANGLE_CHOSEN = "return document.querySelector('[data-testid=toolbar-rectangle]')?.checked === true";
const CANVAS_READY =
  "return !!document.querySelector('.excalidraw canvas') && !document.querySelector('[data-testid=loading-view]')";

async function focusOverlay(app) {
  const { xid } = await app.state("main");
  await run("xdotool", ["windowfocus", "--sync", String(xid)]);
}

// The screen's pixels in a rectangle, as raw RGB bytes.
async function screenPixels({ x, y, width, height }) {
  const { stdout } = await run(
    "import",
    ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "-depth", "8", "rgb:-"],
    { encoding: "buffer" },
  );
  return stdout;
}

// The rows of `part` out of pixels read from `area` (both screen rectangles).
function cropPixels(pixels, area, part) {
  const rows = [];
  for (let y = part.y; y < part.y + part.height; y++) {
    const start = ((y - area.y) * area.width + (part.x - area.x)) * 3;
    rows.push(pixels.subarray(start, start + part.width * 3));
  }
  return Buffer.concat(rows);
}

// The box around the pixels that differ between two reads of the same area, for failure messages.
function differingBox(a, b, area) {
  let box = null;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
    const x = area.x + ((i / 3) % area.width);
    const y = area.y + Math.floor(i / 3 / area.width);
    box = box ?? { left: x, top: y, right: x, bottom: y };
    Object.assign(box, {
      left: Math.min(box.left, x),
      top: Math.min(box.top, y),
      right: Math.max(box.right, x),
      bottom: Math.max(box.bottom, y),
    });
  }
  return box ? `pixels differ in ${box.left},${box.top}..${box.right},${box.bottom}` : "same";
}

// Waits until the screen's area shows `expected`; on timeout, says where it did not.
async function waitForScreen(what, area, expected, part = area) {
  let seen;
  try {
    await waitFor(what, async () => {
      seen = cropPixels(await screenPixels(area), area, part);
      return seen.equals(expected);
    });
  } catch (error) {
    throw new Error(`${error.message}; ${seen ? differingBox(seen, expected, part) : "nothing read"}`);
  }
}

// Pen moves from point to point at about a screen frame apart.
const moves = (points) => points.flatMap(([x, y]) => ["sleep", "0.016", "mousemove", String(x), String(y)]);

describe("drawing on the overlay", () => {
  test("a stroke drawn with the pointer survives SIGTERM and a restart, in the chat behind the fresh one", async () => {
    const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
    try {
      let app = await App.start({ dataHome });
      try {
        await skipTour(app);
        await drawStroke();
      } finally {
        // Stop at once: the shell must have the page save before it exits.
        assert.deepEqual(await app.stop(), { code: 0, signal: null });
      }

      // The restart opens a fresh chat in front; it reaches the store with the next save, at quit.
      app = await App.start({ dataHome });
      await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
      await app.stop();

      app = await App.start({ dataHome });
      try {
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        const { chats } = await storedWorkspace(app);
        const strokesOf = (chat) =>
          chat.pages.flatMap((p) => p.elements ?? []).filter((e) => e.type === "freedraw" && !e.isDeleted);
        const kept = chats.findIndex((chat) => strokesOf(chat).length > 0);
        assert.ok(kept >= 0, "the stroke is kept");
        const strokes = strokesOf(chats[kept]);
        assert.equal(strokes.length, 1, "one stroke, once");
        assert.match(strokes[0].strokeColor, /^#ff0000$/i, "drawn with the red pen");
        // Each start opens a fresh chat in front; an empty one reaches the store only once its
        // canvas was ready before the quit, so the stroke's chat is behind empty ones, if any.
        assert.ok(chats.slice(0, kept).every((chat) => strokesOf(chat).length === 0));
        assert.equal(chats.filter((chat) => strokesOf(chat).length > 0).length, 1);
      } finally {
        await app.stop();
      }
    } finally {
      rmSync(dataHome, { recursive: true, force: true });
    }
  });

  test("Ctrl+T dims the desktop and clears it again; Ctrl+Shift+T asks natively first", async () => {
    const app = await App.start();
    try {
      await skipTour(app);
      await focusOverlay(app);
      await run("xdotool", ["key", "ctrl+t"]);
      await waitFor("a dimmed overlay", async () => (await app.state("main")).window_background.join() === "0,0,0,204");
      await run("xdotool", ["key", "ctrl+t"]);
      await waitFor("a clear overlay", async () => (await app.state("main")).window_background.join() === "0,0,0,0");

      await run("xdotool", ["key", "ctrl+shift+t"]);
      const [dialog] = await waitFor("the confirmation", async () => {
        const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", "^Clear Canvas$"]);
        return stdout.split("\n").filter(Boolean);
      });
      await run("xdotool", ["windowfocus", "--sync", dialog]);
      await run("xdotool", ["key", "Escape"]);
      await waitFor("the dialog gone", async () => {
        try {
          await run("xdotool", ["search", "--onlyvisible", "--name", "^Clear Canvas$"]);
          return false;
        } catch {
          return true;
        }
      });
    } finally {
      await app.dispose();
    }
  });

  // The overlay redraws only what changed on each frame: every part of a stroke must reach the
  // screen as it is drawn, and nothing of it may stay behind once it is gone.
  test("the screen shows strokes as they are drawn and reshaped, and exactly the desktop again once undone", async () => {
    const app = await App.start();
    let penDown = false;
    const pen = async (...steps) => {
      if (steps.includes("mousedown")) penDown = true;
      await run("xdotool", steps);
      if (steps.includes("mouseup")) penDown = false;
    };
    try {
      await skipTour(app);
      const area = { x: 300, y: 300, width: 560, height: 220 };
      await app.invoke("main", "toggle_window_visibility");
      await waitFor("the overlay hidden", async () => !(await app.state("main")).mapped);
      const desktop = await screenPixels(area);
      await app.invoke("main", "toggle_window_visibility");
      await waitFor("the overlay shown", async () => (await app.state("main")).mapped);
      await focusOverlay(app);
      await waitForScreen("the desktop through the overlay", area, desktop);
      // Stairs down to the right: the stroke's box grows at every leg. Pen smoothing rounds the
      // corners, and sparse input can cut one, so ink is looked for mid-way along the treads.
      const corners = [[340, 330], [490, 330], [490, 410], [640, 410], [640, 490], [790, 490]];
      const path = corners.slice(1).flatMap(([x, y], i) => {
        const [px, py] = corners[i];
        const steps = Math.ceil(Math.max(Math.abs(x - px), Math.abs(y - py)) / 15);
        return Array.from({ length: steps }, (_, k) => [
          Math.round(px + ((x - px) * (k + 1)) / steps),
          Math.round(py + ((y - py) * (k + 1)) / steps),
        ]);
      });
      const treads = [[415, 330], [565, 410], [715, 490]];
      const firstTwo = path.findIndex(([x, y]) => x === 640 && y === 410) + 1;
      await pen("mousemove", ...corners[0].map(String), "mousedown", "1", ...moves(path.slice(0, firstTwo)));
      for (const [x, y] of treads.slice(0, 2)) {
        await waitFor(`ink at ${x},${y} with the pen still down`, () => redNear(x, y));
      }
      await pen(...moves(path.slice(firstTwo)), "mouseup", "1");
      for (const [x, y] of treads) await waitFor(`ink at ${x},${y}`, () => redNear(x, y));

      await run("xdotool", ["key", "ctrl+z"]);
      await waitForScreen("the desktop as it was before the stroke", area, desktop);

      // A box dragged out wide and back small with the pen down: nothing of the wide one stays,
      // though the moves come faster than frames and the kit takes only one move a frame.
      await run("xdotool", ["key", "r"]);
      await waitFor("the box tool", () => app.eval("main", RECTANGLE_CHOSEN));
      await pen("mousemove", "340", "330", "mousedown", "1", ...moves(Array.from({ length: 10 }, (_, i) => [400 + i * 45, 350 + i * 16])));
      await pen(...moves(Array.from({ length: 8 }, (_, i) => [805 - (i + 1) * 40, 494 - (i + 1) * 12])));
      await waitFor("the small box's corner inked", () => redNear(485, 398));
      const beyond = { x: 520, y: 300, width: 340, height: 220 };
      await waitForScreen("nothing of the wide box", area, cropPixels(desktop, area, beyond), beyond);
      await pen("mouseup", "1");
      await run("xdotool", ["key", "ctrl+z"]);
      await waitForScreen("the desktop as it was before the box", area, desktop);
    } finally {
      // A button left pressed on the display would spoil every later test's pointer.
      if (penDown) await run("xdotool", ["mouseup", "1"]).catch(() => {});
      await app.dispose();
    }
  });
});
