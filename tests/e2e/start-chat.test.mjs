// What a start opens, tried on the real app and its SQLite file: starts that draw nothing leave
// no pile of empty chats, empty chats an earlier version stored are cleared away (never one a
// person renamed or one holding a damaged item), a drawing is stored with its chat and page, and
// "At start: reopen the last page" shows that page again.
import { test, describe } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { App, drawStroke, redNear, restingCentreOf, run, skipTour, waitFor, withDataHome } from "./support/app.mjs";

const CANVAS_READY = `return !!document.querySelector("[data-testid='tutorial-canvas'][aria-busy='false'] .excalidraw canvas.interactive")`;
const AUTOMATIC_CHAT = /^Chat [A-Z][a-z]{2} \d{1,2}, \d{1,2}:\d{2}\s[AP]M$/u;

// The chats in the database file as they are on disk, in list order, each page with its
// element count and freehand strokes; read beside the app, not through it.
async function chatsOnDisk(databasePath) {
  const { stdout } = await run("python3", [
    "-c",
    `import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
# Each element is a row of its own; the page row holds the rest of the record.
PAGES = """SELECT id, title, json_set(record, '$.elements', (SELECT json_group_array(json(element))
  FROM (SELECT element FROM elements WHERE page_id = pages.id ORDER BY position)))
  FROM pages WHERE chat_id = ? ORDER BY position, rowid"""
chats = []
for id, title in db.execute("SELECT id, title FROM chats ORDER BY position, rowid"):
    pages = []
    for pid, ptitle, record in db.execute(PAGES, (id,)):
        elements = json.loads(record).get("elements", [])
        strokes = [e for e in elements if isinstance(e, dict) and e.get("type") == "freedraw" and not e.get("isDeleted")]
        pages.append({"id": pid, "title": ptitle, "elements": len(elements), "strokes": len(strokes)})
    chats.append({"id": id, "title": title, "pages": pages})
print(json.dumps(chats))`,
    databasePath,
  ]);
  return JSON.parse(stdout);
}

// Chats and pages written beside the app: each [id, chat title, page title, elements].
async function seed(databasePath, chats) {
  const rows = chats.map(([id, title, pageTitle, elements], position) => ({ id, title, pageTitle, elements, position }));
  await run("python3", [
    "-c",
    `import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for c in json.loads(sys.argv[2]):
    page = c["id"] + "-page"
    record = {"id": page, "title": c["pageTitle"], "timestamp": 1741187220000, "isPinned": False,
              "elements": [], "appState": {}, "nextAutoNumber": 1}
    db.execute("INSERT INTO chats(id, title, timestamp, position) VALUES(?, ?, 1741187220000, ?)", (c["id"], c["title"], c["position"]))
    db.execute("INSERT INTO pages(id, chat_id, position, record, title, timestamp, is_pinned) VALUES(?, ?, 0, ?, ?, 1741187220000, 0)",
               (page, c["id"], json.dumps(record), c["pageTitle"]))
    for i, e in enumerate(c["elements"]):
        db.execute("INSERT INTO elements(page_id, position, id, element) VALUES(?, ?, ?, ?)",
                   (page, (i + 1) << 20, e["id"] if isinstance(e.get("id"), str) else "", json.dumps(e)))
db.commit()`,
    databasePath,
    JSON.stringify(rows),
  ]);
}

async function started(dataHome) {
  const app = await App.start({ dataHome });
  await waitFor("the canvas", () => app.eval("main", CANVAS_READY));
  return app;
}

describe("what a start opens", () => {
  test("five starts and quits with nothing drawn leave at most one empty chat", async () => {
    await withDataHome(async (dataHome) => {
      let databasePath;
      for (let start = 1; start <= 5; start++) {
        const app = await started(dataHome);
        databasePath = app.databasePath;
        // One chat in the sidebar: the start's own, never two at once.
        await app.eval("main", `document.querySelector("[data-testid=sidebar-toggle-button]").click(); return null;`);
        const listed = await waitFor("the chats list", () =>
          app.eval("main", `return document.querySelectorAll("[data-testid=sidebar-chats] li").length`),
        );
        assert.equal(listed, 1, `chats listed at start ${start}`);
        assert.deepEqual(await app.stop(), { code: 0, signal: null });
        const chats = await chatsOnDisk(databasePath);
        assert.ok(chats.length <= 1, `after start ${start}: ${JSON.stringify(chats)}`);
      }
    });
  });

  test("a start clears the empty chats an earlier version stored, keeps renamed and damaged ones, and reuses the newest", async () => {
    await withDataHome(async (dataHome) => {
      let app = await started(dataHome);
      await skipTour(app);
      assert.deepEqual(await app.stop(), { code: 0, signal: null });
      const when = "Mar 5, 3:07 PM";
      await seed(app.databasePath, [
        ["newest-empty", `Chat ${when}`, `Drawing ${when}`, []],
        ["empty", `Chat ${when}`, `Drawing ${when}`, []],
        ["empty-narrow-space", "Chat Mar 5, 3:07\u202fPM", "Drawing Mar 5, 3:07\u202fPM", []],
        ["renamed", "Lecture notes", `Drawing ${when}`, []],
        // An entry the canvas cannot read: set aside when the page opens, kept in the store.
        ["damaged", `Chat ${when}`, `Drawing ${when}`, [{ broken: true }]],
      ]);

      app = await started(dataHome);
      try {
        const ids = (chats) => chats.map((c) => c.id);
        assert.deepEqual(ids(await chatsOnDisk(app.databasePath)), ["newest-empty", "renamed", "damaged"]);
        // The newest empty chat is this start's chat: what is drawn now goes into it.
        await drawStroke();
        const chats = await waitFor("the stroke stored in the reused chat", async () => {
          const on = await chatsOnDisk(app.databasePath);
          return on[0]?.pages[0]?.strokes === 1 && on;
        });
        assert.deepEqual(ids(chats), ["newest-empty", "renamed", "damaged"]);
        assert.deepEqual(
          chats.map((c) => c.pages.map((p) => [p.id, p.elements])),
          [[["newest-empty-page", 1]], [["renamed-page", 0]], [["damaged-page", 1]]],
        );
      } finally {
        await app.stop();
      }
    });
  });

  test("a drawing is stored with its chat and page, and 'reopen the last page' shows it again", async () => {
    await withDataHome(async (dataHome) => {
      let app = await started(dataHome);
      await skipTour(app);
      await drawStroke();
      const [chat] = await waitFor("the stroke on disk", async () => {
        const on = await chatsOnDisk(app.databasePath);
        return on.length === 1 && on[0].pages[0]?.strokes === 1 && on;
      });
      assert.match(chat.title, AUTOMATIC_CHAT);
      assert.equal(chat.pages.length, 1);
      assert.deepEqual(await app.stop(), { code: 0, signal: null });

      // By default a start opens a fresh chat: the stroke is not on screen.
      app = await started(dataHome);
      assert.equal(await redNear(500, 440), false, "a fresh, empty page");
      await app.eval("main", "window.__inkveilEmit('show-settings', null); return null");
      await waitFor("the switch, read and enabled", () =>
        app.eval("main", `const s = document.querySelector('[data-testid="at-start-toggle"]'); return !!s && !s.disabled;`),
      );
      const [x, y] = await restingCentreOf(app, "[data-testid=at-start-toggle]");
      const { x: wx, y: wy } = await app.state("main");
      await run("xdotool", ["mousemove", String(wx + x), String(wy + y), "click", "1"]);
      const file = join(app.dataFolder, "settings.json");
      await waitFor("settings.json saying so", () => {
        try {
          return JSON.parse(readFileSync(file, "utf8")).at_start === "last-page";
        } catch {
          return false;
        }
      });
      assert.deepEqual(await app.stop(), { code: 0, signal: null });

      app = await started(dataHome);
      try {
        await waitFor("the stroke on screen again", () => redNear(500, 440));
        const on = await chatsOnDisk(app.databasePath);
        assert.deepEqual(
          on.map((c) => [c.id, c.pages.length]),
          [[chat.id, 1]],
          "no other chat was made",
        );
      } finally {
        await app.stop();
      }
    });
  });
});
