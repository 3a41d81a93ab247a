import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import path from "node:path";
import { servedPage } from "./support/site.mjs";
import { installStandInBridge, shellEmit } from "./support/bridge.mjs";
import { watchPage } from "./support/watch.mjs";

const DEADLINE_MS = 15_000;

const site = servedPage();

/** The lazily loaded workspace chunk, as the page requests it. */
function workspaceChunk() {
  const chunks = readdirSync(path.join(site.dir, "assets")).filter((f) =>
    /^WorkspaceView-.*\.js$/.test(f),
  );
  assert.equal(chunks.length, 1, `one separate workspace chunk, got ${chunks}`);
  return `/assets/${chunks[0]}`;
}

/**
 * Opens the page as the window with this label and waits for its view.
 * @param {string | undefined} label
 * @param {string} testId
 * @param {{ width: number, height: number }} [viewport] the window's inner size
 */
async function openWindow(label, testId, viewport) {
  const context = await site.browser.newContext(viewport ? { viewport } : {});
  const page = await context.newPage();
  const watch = await watchPage(page, site.origin);
  await installStandInBridge(page, label === undefined ? {} : { label });
  await page.goto(site.origin + "/", { waitUntil: "load" });
  await page.getByTestId(testId).waitFor({ timeout: DEADLINE_MS });
  return { context, page, watch };
}

const windows = [
  { label: "main", testId: "workspace-view", loadsWorkspace: true },
  {
    label: "cursor-highlight",
    testId: "cursor-ring-view",
    loadsWorkspace: false,
    viewport: { width: 110, height: 110 },
  },
  {
    label: "cursor-circle-highlight",
    testId: "circle-highlight-view",
    loadsWorkspace: false,
    viewport: { width: 58, height: 58 },
  },
  { label: "timer-toast", testId: "timer-toast-view", loadsWorkspace: false },
  { label: "Timer-Toast", testId: "workspace-view", loadsWorkspace: true },
  { label: undefined, testId: "workspace-view", loadsWorkspace: true },
];

describe("window views", () => {
  for (const { label, testId, loadsWorkspace, viewport } of windows) {
    it(`label ${JSON.stringify(label)} mounts ${testId} alone, transparent and self-contained`, async () => {
      const { context, page, watch } = await openWindow(
        label,
        testId,
        viewport,
      );
      try {
        const views = await page
          .locator("#root > *")
          .evaluateAll((nodes) =>
            nodes.map((n) => n.getAttribute("data-testid")),
          );
        assert.deepEqual(views, [testId]);

        // Whatever else paints a background later, the page must stay see-through.
        await page.addStyleTag({
          content: "html, body, #root { background: rgb(255, 0, 0); }",
        });
        const layout = await page.evaluate((id) => {
          const view = document.querySelector(`[data-testid="${id}"]`);
          return [
            document.documentElement,
            document.body,
            document.getElementById("root"),
            view,
          ].map((el) => {
            const s = getComputedStyle(/** @type {Element} */ (el));
            return {
              background: s.backgroundColor,
              image: s.backgroundImage,
              margin: s.margin,
              padding: s.padding,
              overflow: s.overflow,
              overscroll: s.overscrollBehavior,
              width: /** @type {Element} */ (el).getBoundingClientRect().width,
              height: /** @type {Element} */ (el).getBoundingClientRect()
                .height,
            };
          });
        }, testId);
        const viewport = page.viewportSize();
        const names = ["html", "body", "#root", testId];
        for (const [i, box] of layout.entries()) {
          const name = names[i];
          assert.equal(box.background, "rgba(0, 0, 0, 0)", name);
          assert.equal(box.image, "none", name);
          assert.equal(box.width, viewport?.width, `${name} width`);
          assert.equal(box.height, viewport?.height, `${name} height`);
          if (i < 3) {
            assert.equal(box.margin, "0px", name);
            assert.equal(box.padding, "0px", name);
            assert.equal(box.overflow, "hidden", name);
            assert.equal(box.overscroll, "none", name);
          }
        }

        // The shell calls this in every window, listener or not.
        assert.equal(
          await page.evaluate(() => typeof window.__inkveilEmit),
          "function",
        );
        await shellEmit(page, "nobody-listens", { text: 'a "q"\\\u2028' });

        const chunk = workspaceChunk();
        const requestedWorkspace = watch.requests.some((url) =>
          url.endsWith(chunk),
        );
        assert.equal(
          requestedWorkspace,
          loadsWorkspace,
          watch.requests.join("\n"),
        );

        assert.deepEqual(await watch.problems(), []);
      } finally {
        await context.close();
      }
    });
  }
});

describe("page shell", () => {
  it("has the document head the shell expects and no inline script", async () => {
    const { context, page, watch } = await openWindow(
      "timer-toast",
      "timer-toast-view",
    );
    try {
      const doc = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        charset: document.characterSet,
        viewport: document
          .querySelector('meta[name="viewport"]')
          ?.getAttribute("content"),
        title: document.title,
        icons: [...document.querySelectorAll('link[rel="icon"]')].map((l) => [
          l.getAttribute("href"),
          l.getAttribute("type"),
        ]),
        scripts: [...document.scripts].map((s) => ({
          type: s.type,
          src: s.getAttribute("src"),
          inline: s.textContent?.trim() ?? "",
        })),
        sheets: [...document.querySelectorAll('link[rel="stylesheet"]')].map(
          (l) => l.getAttribute("href"),
        ),
      }));
      assert.equal(doc.lang, "en");
      assert.equal(doc.charset, "UTF-8");
      assert.equal(doc.viewport, "width=device-width, initial-scale=1.0");
      assert.equal(doc.title, "Inkveil");
      assert.deepEqual(doc.icons, [["/favicon.png", "image/png"]]);
      assert.equal(doc.scripts.length, 1);
      assert.equal(doc.scripts[0]?.type, "module");
      assert.match(doc.scripts[0]?.src ?? "", /^\/assets\/[^/]+\.js$/);
      assert.equal(doc.scripts[0]?.inline, "");
      assert.equal(doc.sheets.length, 1);
      assert.match(doc.sheets[0] ?? "", /^\/assets\/[^/]+\.css$/);

      const favicon = await page.request.get(site.origin + "/favicon.png");
      assert.equal(favicon.status(), 200);
      assert.equal(favicon.headers()["content-type"], "image/png");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("loads every Outfit weight from its own origin", async () => {
    const { context, page, watch } = await openWindow("main", "workspace-view");
    try {
      const loaded = await page.evaluate(async () => {
        const weights = [400, 500, 600, 700];
        const faces = await Promise.all(
          weights.map((w) =>
            document.fonts.load(`${w} 16px Outfit`, "Inkveil"),
          ),
        );
        return faces.map((list) => list.map((f) => `${f.weight}:${f.status}`));
      });
      assert.deepEqual(loaded, [
        ["400:loaded"],
        ["500:loaded"],
        ["600:loaded"],
        ["700:loaded"],
      ]);
      const fontRequests = watch.requests.filter((url) =>
        /\.woff2?$/.test(url),
      );
      assert.ok(fontRequests.length >= 4, fontRequests.join("\n"));
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
