// The workspace page in a browser, as the sidebar and marker tests drive it:
// a built page behind the app's CSP, a stand-in bridge, and polling helpers.
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { launchBrowser } from "./browser.mjs";
import { installStandInBridge, standInChats } from "./bridge.mjs";
import { ensureDist } from "./dist.mjs";
import { startServer } from "./server.mjs";
import { watchPage } from "./watch.mjs";

export const DEADLINE_MS = 15_000;
export const VIEWPORT = { width: 1280, height: 800 };

// The first-run tour would cover the canvas; these tests are about other things.
const TOUR_DONE = { inkveil_tutorial_completed: "true" };

/**
 * The text of a control's tooltip, which the page keeps on the control's anchor.
 * @param {import("playwright-core").Locator} control
 */
export const tooltipOf = (control) =>
  control.locator("..").getAttribute("data-tooltip");

/**
 * Polls `check` until it returns a truthy value or the deadline passes.
 * @template T
 * @param {() => Promise<T>} check
 * @param {string} what
 * @returns {Promise<NonNullable<T>>}
 */
export async function until(check, what) {
  const end = Date.now() + DEADLINE_MS;
  for (;;) {
    const value = await check();
    if (value) return /** @type {NonNullable<T>} */ (value);
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await sleep(25);
  }
}

/** Builds (or takes) the page, serves it and starts the browser. */
export async function startWorkspaceSite() {
  const dist = await ensureDist();
  const server = await startServer(dist.dir);
  const browser = await launchBrowser();

  /**
   * Opens the main window's page and waits for its canvas.
   * @param {{ storage?: Record<string, string>, replies?: Record<string, unknown>,
   *   store?: import("./bridge.mjs").StandInStoreOptions,
   *   waitForCanvas?: boolean }} [options]
   *   storage: local storage before the page first starts (not again on reload);
   *   the first-run tour is always marked done; store: the stand-in workspace
   *   store (by default empty and not imported yet, so `storage` is imported);
   *   waitForCanvas: false to return before the canvas is ready
   */
  async function open(options = {}) {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    const watch = await watchPage(page, server.origin);
    await installStandInBridge(page, {
      label: "main",
      replies: options.replies,
      store: options.store,
    });
    // These tests drive the workspace itself: no first-run tour over it.
    await page.addInitScript(() =>
      localStorage.setItem("inkveil_tutorial_completed", "true"),
    );
    await page.addInitScript(
      (entries) => {
        if (sessionStorage.getItem("seeded")) return;
        sessionStorage.setItem("seeded", "yes");
        for (const [key, value] of Object.entries(entries)) {
          localStorage.setItem(key, value);
        }
      },
      { ...TOUR_DONE, ...options.storage },
    );
    await page.goto(server.origin + "/", { waitUntil: "load" });
    if (options.waitForCanvas !== false) await canvasReady(page);
    return { context, page, watch };
  }

  async function close() {
    await browser.close();
    await server.close();
    await dist.cleanup();
  }

  return { open, close };
}

/**
 * Waits until the shown page's canvas is mounted and has reported to the
 * workspace, which is when it draws markers and saves.
 * @param {import("playwright-core").Page} page
 */
export async function canvasReady(page) {
  await page
    .locator(".excalidraw canvas.interactive")
    .waitFor({ timeout: DEADLINE_MS });
  await page
    .locator("[data-testid='tutorial-canvas'][aria-busy='false']")
    .waitFor({ timeout: DEADLINE_MS });
}

/**
 * A freehand stroke with the real mouse from (x, y).
 * @param {import("playwright-core").Page} page
 */
export async function drawStroke(page, x = 600, y = 420) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let i = 1; i <= 12; i++) {
    await page.mouse.move(x + i * 10, y + i * 5);
  }
  await page.mouse.up();
}

/**
 * The chats as the store holds them, after the shell's quit hook has saved
 * the shown page and the store has answered.
 * @param {import("playwright-core").Page} page
 * @returns {Promise<any[]>}
 */
export async function savedChats(page) {
  return page.evaluate(async () => {
    const w = /** @type {any} */ (window);
    await w.__inkveilBeforeQuit?.();
    return w.__standInStore.chats();
  });
}

/**
 * The chats as the store holds them, without saving first.
 * @param {import("playwright-core").Page} page
 * @returns {Promise<any[]>}
 */
export function storedChats(page) {
  return standInChats(page);
}
