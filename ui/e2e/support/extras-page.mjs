// The workspace page for the overlay tests (palette, shortcuts reference,
// tour, settings, update check): the built page behind the app's CSP, a
// stand-in bridge, and the test server in place of the release host.
import { launchBrowser } from "./browser.mjs";
import { installStandInBridge } from "./bridge.mjs";
import { ensureDist } from "./dist.mjs";
import { startServer } from "./server.mjs";
import { watchPage } from "./watch.mjs";
import { DEADLINE_MS, VIEWPORT, canvasReady } from "./workspace-page.mjs";

export const TOUR_COMPLETED_KEY = "inkveil_tutorial_completed";

/**
 * @typedef {object} OpenOptions
 * @property {boolean} [firstRun]  start without the tour's completion flag
 * @property {Record<string, string>} [storage]  more local storage, seeded once per tab
 * @property {Record<string, unknown>} [replies]
 * @property {Record<string, string>} [errors]
 * @property {{ width: number, height: number }} [viewport]
 * @property {(page: import("playwright-core").Page) => Promise<unknown>} [beforeLoad]  before the first load, after the bridge
 */

export async function startExtrasSite() {
  const dist = await ensureDist();
  const server = await startServer(dist.dir);
  const browser = await launchBrowser();

  /** Opens the main window's page and waits until its canvas is on screen. */
  async function open(/** @type {OpenOptions} */ options = {}) {
    const context = await browser.newContext({
      viewport: options.viewport ?? VIEWPORT,
    });
    const page = await context.newPage();
    const watch = await watchPage(page, server.origin);
    await installStandInBridge(page, {
      label: "main",
      replies: options.replies,
      errors: options.errors,
    });
    const storage = {
      ...(options.firstRun ? {} : { [TOUR_COMPLETED_KEY]: "true" }),
      ...options.storage,
    };
    await page.addInitScript((entries) => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "yes");
      for (const [key, value] of Object.entries(entries)) {
        localStorage.setItem(key, value);
      }
    }, storage);
    await options.beforeLoad?.(page);
    await page.goto(server.origin + "/", { waitUntil: "load" });
    await canvasReady(page);
    return { context, page, watch };
  }

  async function close() {
    await browser.close();
    await server.close();
    await dist.cleanup();
  }

  return { server, open, close };
}

/**
 * Commands of one name sent so far, in order.
 * @param {import("playwright-core").Page} page
 * @param {string} cmd
 */
export async function callsOf(page, cmd) {
  const calls = await page.evaluate(
    () => /** @type {any} */ (window).__standInBridgeCalls,
  );
  return /** @type {{ cmd: string, args: any }[]} */ (calls).filter(
    (c) => c.cmd === cmd,
  );
}

export { DEADLINE_MS };
