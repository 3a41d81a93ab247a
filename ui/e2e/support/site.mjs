// The built page served to a browser for the tests of one file: set up before
// the first test, torn down after the last.
import { after, before } from "node:test";
import { launchBrowser } from "./browser.mjs";
import { ensureDist } from "./dist.mjs";
import { startServer } from "./server.mjs";

/**
 * @typedef {object} Site
 * @property {string} origin where the page is served
 * @property {string} dir the built page's folder
 * @property {import("playwright-core").Browser} browser
 */

/**
 * Registers the file's before/after hooks; the returned object is filled in
 * once the first test may run.
 * @returns {Site}
 */
export function servedPage() {
  const site = /** @type {Site} */ ({});
  /** @type {Awaited<ReturnType<typeof ensureDist>> | undefined} */
  let dist;
  /** @type {Awaited<ReturnType<typeof startServer>> | undefined} */
  let server;
  before(async () => {
    dist = await ensureDist();
    server = await startServer(dist.dir);
    site.origin = server.origin;
    site.dir = dist.dir;
    site.browser = await launchBrowser();
  });
  after(async () => {
    await site.browser?.close();
    await server?.close();
    await dist?.cleanup();
  });
  return site;
}
