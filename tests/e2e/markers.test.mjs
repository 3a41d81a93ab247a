// Numbered markers placed by real clicks on the overlay: drawn where clicked, labelled in the
// canvas's own font, and read back from the store after SIGTERM and a restart.
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, waitFor, run, rootPixel, storedWorkspace } from "./support/app.mjs";

// The canvas is mounted and has reported to the workspace, so clicks on it are numbered.
const READY = `!!document.querySelector("[data-testid='tutorial-canvas'][aria-busy='false'] .excalidraw canvas.interactive")`;
const CANVAS_READY = `return ${READY}`;

const CLICKS = [
  [400, 400],
  [520, 460],
  [640, 520],
];

const storedChats = async (app) => (await storedWorkspace(app)).chats;

// Each marker of a stored page: its circle's centre, its label and the label's font.
function markersOf(page) {
  return page.elements
    .filter((e) => e.type === "ellipse" && e.backgroundColor === "#8B5CF6" && !e.isDeleted)
    .map((circle) => {
      const label = page.elements.find((e) => e.containerId === circle.id);
      return {
        centre: [circle.x + 20, circle.y + 20],
        text: label?.text,
        fontFamily: label?.fontFamily,
        groupId: circle.groupIds[0],
      };
    });
}

async function clickAt(x, y) {
  await run("xdotool", ["mousemove", String(x), String(y), "click", "1"]);
}

// The centre, in screen pixels, of the element a selector finds in the overlay page.
async function screenCentre(app, selector) {
  const { x, y } = await app.state("main");
  const box = await app.eval(
    "main",
    `const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
     return [r.left + r.width / 2, r.top + r.height / 2];`,
  );
  return [Math.round(x + box[0]), Math.round(y + box[1])];
}

const toggleLabel = (app) =>
  app.eval("main", `return document.querySelector("[data-testid=auto-numbering-control] button").getAttribute("aria-label")`);

// The first-run tour would cover the canvas: mark it done and start the page afresh.
async function skipTour(app) {
  await app.eval(
    "main",
    `localStorage.setItem("inkveil_tutorial_completed", "true");
     window.__inkveilBeforeTourSkip = true;
     setTimeout(() => location.reload(), 0);
     return null;`,
  );
  await waitFor("the reloaded canvas", () => app.eval("main", `return !window.__inkveilBeforeTourSkip && ${READY}`));
}

const violet = ([r, g, b]) => Math.abs(r - 0x8b) < 24 && Math.abs(g - 0x5c) < 24 && Math.abs(b - 0xf6) < 24;

describe("numbered markers on the overlay", () => {
  test("real clicks place markers 1–3 in the canvas font, kept across SIGTERM and a restart", async (t) => {
    const dataHome = mkdtempSync(join(tmpdir(), "inkveil-e2e-"));
    try {
      let app = await App.start({ dataHome });
      try {
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        await skipTour(app);
        assert.equal(await toggleLabel(app), "Enable auto numbering", "off at every load");

        await clickAt(...(await screenCentre(app, "[aria-label='Enable auto numbering']")));
        await waitFor("numbering on", async () => (await toggleLabel(app)) === "Disable auto numbering");

        const { x: wx, y: wy } = await app.state("main");
        for (const [x, y] of CLICKS) await clickAt(wx + x, wy + y);
        const page = await waitFor("three stored markers", async () => {
          const [front] = await storedChats(app);
          return markersOf(front.pages[0]).length === 3 ? front.pages[0] : null;
        });
        assert.deepEqual(
          markersOf(page).map(({ centre, text, fontFamily }) => ({ centre, text, fontFamily })),
          CLICKS.map((centre, i) => ({ centre, text: String(i + 1), fontFamily: 5 })),
          "centred on the clicks, numbered 1–3, in Excalifont (family 5)",
        );
        assert.equal(page.nextAutoNumber, 4);
        assert.equal(
          await app.eval("main", `return document.querySelector("[data-testid=auto-numbering-badge]")?.textContent`),
          "4",
        );
        assert.equal(
          await app.eval(
            "main",
            `return [...document.fonts].some((f) => f.family.replace(/"/g, "") === "Excalifont" && f.status === "loaded")
                    && document.fonts.check("20px Excalifont", "123")`,
          ),
          true,
          "the canvas font is loaded, not merely absent",
        );

        // The circles are on screen where the pointer clicked (left of centre, clear of the label).
        for (const [x, y] of CLICKS) {
          await waitFor(`violet at ${x},${y}`, async () => violet(await rootPixel(wx + x - 13, wy + y)));
        }
        const shot = join(tmpdir(), "inkveil-markers.png");
        await run("import", ["-window", "root", shot]);
        t.diagnostic(`screenshot: ${shot}`);

        assert.deepEqual(await app.stop(), { code: 0, signal: null });

        app = await App.start({ dataHome });
        await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
        assert.equal(await toggleLabel(app), "Enable auto numbering", "off again after a restart");
        // Every start puts a fresh chat in front, stored only once something is drawn on it: the
        // save the shell asks for before quitting leaves the markers' chat the newest stored one.
        assert.equal(await app.eval("main", "return await window.__inkveilBeforeQuit()"), true);
        const chats = await storedChats(app);
        const kept = chats[0].pages[0];
        const markers = markersOf(kept);
        assert.deepEqual(
          markers.map((m) => [m.text, m.fontFamily]),
          [
            ["1", 5],
            ["2", 5],
            ["3", 5],
          ],
        );
        assert.equal(kept.nextAutoNumber, 4);
        for (const { groupId } of markers) assert.match(groupId, /^marker-group-\d+-\d+$/);
        assert.equal(new Set(markers.map((m) => m.groupId)).size, 3);
      } finally {
        await app.stop();
      }
    } finally {
      rmSync(dataHome, { recursive: true, force: true });
    }
  });
});
