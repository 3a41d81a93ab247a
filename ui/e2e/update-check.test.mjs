import { after, afterEach, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { shellEmit } from "./support/bridge.mjs";
import { product } from "./support/product.mjs";
import { LATEST_VERSION_PATH } from "./support/server.mjs";
import { callsOf, startExtrasSite } from "./support/extras-page.mjs";
import { canvasReady, until } from "./support/workspace-page.mjs";

/** @type {Awaited<ReturnType<typeof startExtrasSite>>} */
let site;

before(async () => {
  site = await startExtrasSite();
});

/** The built version with its last part one higher. */
const newer = product.version.replace(/\d+$/, (last) =>
  String(Number(last) + 1),
);

afterEach(() => site.server.setLatestVersion(product.version));

after(async () => {
  await site?.close();
});

/** Version-file requests the test server has answered since `from`. */
const requestsSince = (/** @type {number} */ from) =>
  site.server.versionRequests.slice(from);

/**
 * The first calls of a command, once there are any.
 * @param {import("playwright-core").Page} page
 * @param {string} cmd
 */
function firstCallsOf(page, cmd) {
  return until(async () => {
    const calls = await callsOf(page, cmd);
    return calls.length > 0 ? calls : null;
  }, cmd);
}

/**
 * Waits for the page's next update check to be answered and handled.
 * @param {import("playwright-core").Page} page
 */
async function nextCheckDone(page) {
  const from = site.server.versionRequests.length;
  await until(async () => requestsSince(from).length === 1, "an update check");
  // Reading the body and comparing take a few tasks after the answer.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
}

describe("update check", () => {
  it("asks nothing while the first-run tour runs, then once, 2 s after it ends", async () => {
    const from = site.server.versionRequests.length;
    const { context, page, watch } = await site.open({
      firstRun: true,
      beforeLoad: (p) => p.clock.install(),
    });
    try {
      await page.locator(".driver-popover").waitFor();
      await page.clock.runFor(10_000);
      await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
      const ended = await page.evaluate(() => Date.now());
      await page.locator(".driver-popover-close-btn").click();
      await page.locator(".driver-popover").waitFor({ state: "detached" });
      await page.clock.runFor(2000);
      await until(
        async () => requestsSince(from).length > 0,
        "the update check",
      );
      assert.deepEqual(requestsSince(from), [
        `${LATEST_VERSION_PATH}?${ended + 2000}`,
      ]);
      assert.deepEqual(await callsOf(page, "shell:dialog.ask"), []);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("offers a newer release; Skip this version holds for the page's life, not past a restart", async () => {
    site.server.setLatestVersion(`${newer}\n`);
    const { context, page, watch } = await site.open({
      replies: { "shell:dialog.ask": false },
    });
    try {
      const [asked] = await firstCallsOf(page, "shell:dialog.ask");
      assert.deepEqual(asked?.args, {
        message: `A new version ${newer} is available!\n\nCurrent version: ${product.version}\n\nWould you like to download it now?`,
        title: "Update Available",
        kind: "info",
        yesButtonLabel: "Install latest version",
        noButtonLabel: "Skip this version",
      });

      // A replayed tour brings the check back, but not the question.
      await shellEmit(page, "show-tutorial", null);
      await page.locator(".driver-popover").waitFor();
      await page.keyboard.press("Escape");
      await page.locator(".driver-popover").waitFor({ state: "detached" });
      await nextCheckDone(page);
      assert.equal((await callsOf(page, "shell:dialog.ask")).length, 1);

      await page.reload({ waitUntil: "load" });
      await canvasReady(page);
      await until(
        async () => (await callsOf(page, "shell:dialog.ask")).length === 1,
        "the question after a restart",
      );
      assert.deepEqual(await callsOf(page, "shell:opener.open"), []);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("opens the download page on Install latest version", async () => {
    site.server.setLatestVersion("1.0.0-beta");
    const { context, page, watch } = await site.open({
      replies: { "shell:dialog.ask": true },
    });
    try {
      const [opened] = await firstCallsOf(page, "shell:opener.open");
      assert.deepEqual(opened?.args, {
        url: product.downloadUrl,
        with: null,
      });
      assert.match(
        (await callsOf(page, "shell:dialog.ask"))[0]?.args.message,
        /^A new version 1\.0\.0-beta is available!/,
      );
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("switched off in the settings, asks nothing at the next start", async () => {
    site.server.setLatestVersion(`${newer}\n`);
    const { context, page, watch } = await site.open({
      beforeLoad: (p) => p.clock.install(),
    });
    try {
      await shellEmit(page, "show-settings", null);
      const toggle = page.getByTestId("update-check-toggle");
      await toggle.waitFor();
      assert.equal(await toggle.getAttribute("aria-checked"), "true");
      await toggle.click();
      assert.equal(await toggle.getAttribute("aria-checked"), "false");

      const from = site.server.versionRequests.length;
      await page.reload({ waitUntil: "load" });
      await canvasReady(page);
      await page.clock.runFor(10_000);
      // A check would be answered within this much real time.
      await page.evaluate(() => fetch("/").then((r) => r.text()));
      assert.deepEqual(requestsSince(from), []);
      assert.deepEqual(await callsOf(page, "shell:dialog.ask"), []);

      await shellEmit(page, "show-settings", null);
      assert.equal(await toggle.getAttribute("aria-checked"), "false");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
