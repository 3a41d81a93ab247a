import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { servedPage } from "./support/site.mjs";
import { bridgeCalls, installStandInBridge } from "./support/bridge.mjs";
import { watchPage } from "./support/watch.mjs";

const DEADLINE_MS = 15_000;
const CLEAR = "rgba(0, 0, 0, 0)";

const site = servedPage();

/**
 * Each highlight window at its native size. `drawn` names the property of
 * the shape that carries the colour; `shape` is what a first start draws.
 */
const views = [
  {
    name: "cursor ring",
    label: "cursor-highlight",
    testId: "cursor-ring-view",
    size: 110,
    key: "cursor_highlight_color",
    hook: "__setCursorColor",
    otherHook: "__setCursorCircleColor",
    drawn: /** @type {const} */ ("borderColor"),
    defaultColor: "rgb(0, 255, 0)",
    shape: {
      position: "absolute",
      left: 5,
      top: 5,
      width: 100,
      height: 100,
      borderColor: "rgb(0, 255, 0)",
      borderWidth: "2px",
      borderStyle: "solid",
      radius: "20px",
      background: CLEAR,
      opacity: "1",
    },
  },
  {
    name: "circle highlight",
    label: "cursor-circle-highlight",
    testId: "circle-highlight-view",
    size: 58,
    key: "cursor_circle_highlight_color",
    hook: "__setCursorCircleColor",
    otherHook: "__setCursorColor",
    drawn: /** @type {const} */ ("background"),
    defaultColor: "rgb(255, 224, 102)",
    shape: {
      position: "absolute",
      left: 5,
      top: 5,
      width: 48,
      height: 48,
      borderWidth: "0px",
      borderStyle: "none",
      radius: "50%",
      background: "rgb(255, 224, 102)",
      opacity: "0.5",
    },
  },
];

/**
 * Opens the page as this highlight window in a fresh profile (no stored colour).
 * @param {(typeof views)[number]} view
 */
async function openWindow(view) {
  const context = await site.browser.newContext({
    viewport: { width: view.size, height: view.size },
  });
  const page = await context.newPage();
  const watch = await watchPage(page, site.origin);
  await installStandInBridge(page, { label: view.label });
  await page.goto(site.origin + "/", { waitUntil: "load" });
  await page.getByTestId(view.testId).waitFor({ timeout: DEADLINE_MS });
  return { context, page, watch };
}

/**
 * The view's box and its shapes as drawn; a side-dependent property reads as
 * one value when all four sides agree.
 * @param {import("playwright-core").Page} page
 * @param {string} testId
 */
function layoutOf(page, testId) {
  return page.evaluate((id) => {
    /** @param {string[]} values */
    const same = (values) => [...new Set(values)].join(" | ");
    const box = /** @type {HTMLElement} */ (
      document.querySelector(`[data-testid="${id}"]`)
    );
    const outer = box.getBoundingClientRect();
    const shapes = [...box.children].map((el) => {
      const s = getComputedStyle(el);
      const r = el.getBoundingClientRect();
      return {
        position: s.position,
        left: r.left - outer.left,
        top: r.top - outer.top,
        width: r.width,
        height: r.height,
        borderColor: same([
          s.borderTopColor,
          s.borderRightColor,
          s.borderBottomColor,
          s.borderLeftColor,
        ]),
        borderWidth: same([
          s.borderTopWidth,
          s.borderRightWidth,
          s.borderBottomWidth,
          s.borderLeftWidth,
        ]),
        borderStyle: same([
          s.borderTopStyle,
          s.borderRightStyle,
          s.borderBottomStyle,
          s.borderLeftStyle,
        ]),
        radius: same([
          s.borderTopLeftRadius,
          s.borderTopRightRadius,
          s.borderBottomRightRadius,
          s.borderBottomLeftRadius,
        ]),
        background: s.backgroundColor,
        opacity: s.opacity,
      };
    });
    return {
      box: {
        position: getComputedStyle(box).position,
        left: outer.left,
        top: outer.top,
        width: outer.width,
        height: outer.height,
      },
      shapes,
    };
  }, testId);
}

/**
 * Only the properties `expected` names, so each view states what matters to it.
 * @param {Record<string, unknown>} actual
 * @param {Record<string, unknown>} expected
 */
function pick(actual, expected) {
  return Object.fromEntries(Object.keys(expected).map((k) => [k, actual[k]]));
}

/**
 * The colour the view draws now.
 * @param {import("playwright-core").Page} page
 * @param {(typeof views)[number]} view
 */
async function drawnColor(page, view) {
  const { shapes } = await layoutOf(page, view.testId);
  return shapes[0]?.[view.drawn];
}

/**
 * @param {import("playwright-core").Page} page
 * @param {string} key
 */
function stored(page, key) {
  return page.evaluate((k) => localStorage.getItem(k), key);
}

/**
 * @param {import("playwright-core").Page} page
 * @param {(typeof views)[number]} view
 */
async function reload(page, view) {
  await page.reload({ waitUntil: "load" });
  await page.getByTestId(view.testId).waitFor({ timeout: DEADLINE_MS });
}

for (const view of views) {
  describe(`${view.name} window`, () => {
    it("first start draws the default shape alone and talks to no one", async () => {
      const { context, page, watch } = await openWindow(view);
      try {
        const { box, shapes } = await layoutOf(page, view.testId);
        assert.deepEqual(box, {
          position: "relative",
          left: 0,
          top: 0,
          width: view.size,
          height: view.size,
        });
        assert.equal(shapes.length, 1);
        assert.deepEqual(pick(shapes[0], view.shape), view.shape);

        const hooks = await page.evaluate(
          ([own, other]) => [
            typeof (/** @type {any} */ (window)[own]),
            typeof (/** @type {any} */ (window)[other]),
          ],
          [view.hook, view.otherHook],
        );
        assert.deepEqual(hooks, ["function", "undefined"]);

        assert.deepEqual(await bridgeCalls(page), []);
        assert.deepEqual(await watch.problems(), []);
      } finally {
        await context.close();
      }
    });

    it("stays see-through and never scrolls in its window", async () => {
      const { context, page, watch } = await openWindow(view);
      try {
        const backgrounds = await page.evaluate((id) => {
          const els = [
            document.documentElement,
            document.body,
            document.getElementById("root"),
            document.querySelector(`[data-testid="${id}"]`),
          ];
          return els.map((el) => {
            const s = getComputedStyle(/** @type {Element} */ (el));
            return [s.backgroundColor, s.backgroundImage];
          });
        }, view.testId);
        assert.deepEqual(backgrounds, Array(4).fill([CLEAR, "none"]));

        // A wheel over the shape or a programmatic scroll must not move it.
        await page.mouse.move(view.size / 2, view.size / 2);
        await page.mouse.wheel(40, 40);
        const scroll = await page.evaluate(() => {
          window.scrollTo(30, 30);
          const el = /** @type {Element} */ (document.scrollingElement);
          return {
            scrollWidth: el.scrollWidth,
            scrollHeight: el.scrollHeight,
            clientWidth: el.clientWidth,
            clientHeight: el.clientHeight,
            innerWidth,
            innerHeight,
            scrollX,
            scrollY,
          };
        });
        assert.ok(scroll.scrollWidth <= view.size, JSON.stringify(scroll));
        assert.ok(scroll.scrollHeight <= view.size, JSON.stringify(scroll));
        // A scrollbar would take its width out of the client area.
        assert.equal(scroll.clientWidth, scroll.innerWidth);
        assert.equal(scroll.clientHeight, scroll.innerHeight);
        assert.equal(scroll.innerWidth, view.size);
        assert.equal(scroll.scrollX, 0);
        assert.equal(scroll.scrollY, 0);
        assert.deepEqual(await watch.problems(), []);
      } finally {
        await context.close();
      }
    });

    it("takes the shell's colour at once and keeps it until the stored key goes", async () => {
      const { context, page, watch } = await openWindow(view);
      try {
        // Read in the same turn as the call: no later frame may be needed.
        const [returned, drawnNow] = await page.evaluate(
          ([hook, testId, drawn]) => {
            const w = /** @type {any} */ (window);
            const result = w[hook]("#FF0000");
            const shape = /** @type {Element} */ (
              document.querySelector(`[data-testid="${testId}"] > *`)
            );
            const s = getComputedStyle(shape);
            return [
              result,
              drawn === "borderColor" ? s.borderTopColor : s.backgroundColor,
            ];
          },
          [view.hook, view.testId, view.drawn],
        );
        assert.equal(returned, undefined);
        assert.equal(drawnNow, "rgb(255, 0, 0)");
        assert.equal(await stored(page, view.key), "#FF0000");

        await reload(page, view);
        assert.equal(await drawnColor(page, view), "rgb(255, 0, 0)");

        // Exactly the script text the shell evaluates.
        await page.evaluate(`window.${view.hook}?.('#00A0FF')`);
        assert.equal(await drawnColor(page, view), "rgb(0, 160, 255)");
        assert.equal(await stored(page, view.key), "#00A0FF");

        await page.evaluate((k) => localStorage.removeItem(k), view.key);
        await reload(page, view);
        assert.equal(await drawnColor(page, view), view.defaultColor);
        assert.equal(await stored(page, view.key), null);

        assert.deepEqual(await bridgeCalls(page), []);
        assert.deepEqual(await watch.problems(), []);
      } finally {
        await context.close();
      }
    });
  });
}
