import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { servedPage } from "./support/site.mjs";
import {
  bridgeCalls,
  installStandInBridge,
  shellEmit,
} from "./support/bridge.mjs";
import { watchPage } from "./support/watch.mjs";

const DEADLINE_MS = 15_000;
const HIDE = "hide_timer_toast";
const HIDE_FAILED = "Failed to hide timer toast:";

const site = servedPage();

/**
 * Polls `check` until it returns a truthy value or the deadline passes.
 * Real time: the page's own clock is fake in these tests.
 * @template T
 * @param {() => Promise<T>} check
 * @param {string} what
 * @returns {Promise<T>}
 */
async function until(check, what) {
  const end = Date.now() + DEADLINE_MS;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

/**
 * Runs before the page: records every audio context the page makes, or takes
 * audio away. Real audio nodes still do the work in "real" and "hangs".
 * @param {"real" | "missing" | "throws" | "hangs"} mode
 */
function audioProbe(mode) {
  const w = /** @type {any} */ (window);
  /** @type {any[]} */
  const contexts = [];
  w.__chimeContexts = contexts;
  if (mode === "missing") {
    delete w.AudioContext;
    delete w.webkitAudioContext;
    return;
  }
  if (mode === "throws") {
    w.AudioContext = function () {
      throw new DOMException("blocked", "NotAllowedError");
    };
    return;
  }
  const Real = w.AudioContext;
  w.AudioContext = class extends Real {
    constructor() {
      super();
      this.oscillators = 0;
      contexts.push(this);
    }
    createOscillator() {
      this.oscillators++;
      return super.createOscillator();
    }
    resume() {
      return mode === "hangs" ? new Promise(() => {}) : super.resume();
    }
  };
}

/**
 * Opens the toast window's page with a paused fake clock and a live subscription.
 * @param {{ audio?: Parameters<typeof audioProbe>[0], errors?: Record<string, string> }} [options]
 */
async function openToast({ audio = "real", errors } = {}) {
  const context = await site.browser.newContext({
    viewport: { width: 320, height: 200 },
  });
  const page = await context.newPage();
  /** @type {string[]} */
  const consoleErrors = [];
  page.on("console", (m) => {
    if (m.type() === "error") consoleErrors.push(m.text());
  });
  const watch = await watchPage(page, site.origin);
  await installStandInBridge(page, { label: "timer-toast", errors });
  await page.addInitScript(audioProbe, audio);
  await page.clock.install();
  await page.goto(site.origin + "/", { waitUntil: "load" });
  await page
    .getByTestId("timer-finished-toast")
    .waitFor({ timeout: DEADLINE_MS });
  await until(
    async () =>
      (await bridgeCalls(page)).some(
        (c) =>
          c.cmd === "shell:event.listen" && c.args.event === "timer-toast-show",
      ),
    "the subscription",
  );
  const now = await page.evaluate(() => Date.now());
  await page.clock.pauseAt(now + 1000);

  return {
    context,
    page,
    watch,
    consoleErrors,
    /** @returns {Promise<{ cmd: string, args: Record<string, unknown> }[]>} */
    hides: async () => (await bridgeCalls(page)).filter((c) => c.cmd === HIDE),
    /** @returns {Promise<{ state: string, oscillators: number }[]>} */
    chimes: () =>
      page.evaluate(() =>
        /** @type {any} */ (window).__chimeContexts.map(
          (/** @type {any} */ c) => ({
            state: c.state,
            oscillators: c.oscillators,
          }),
        ),
      ),
    /** Announces a finished countdown and waits until chime number `n` is scheduled. */
    async show(n = 0) {
      await shellEmit(page, "timer-toast-show", null);
      if (audio === "real") {
        await until(
          async () => (await this.chimes())[n]?.oscillators === 20,
          `chime ${n} scheduled`,
        );
      }
    },
    /** Waits until every chime made so far is closed. */
    async chimesClosed() {
      await until(
        async () => (await this.chimes()).every((c) => c.state === "closed"),
        "every chime closed",
      );
    },
  };
}

describe("timer toast", () => {
  it("shows the card with its texts and buttons and paints nothing around it", async () => {
    const { context, page, watch, hides } = await openToast();
    try {
      const card = page.getByTestId("timer-finished-toast");
      assert.equal(await card.locator("p").first().textContent(), "Timer");
      assert.equal(await card.locator("h2").textContent(), "Time's up");
      assert.equal(
        await card.locator("p").nth(1).textContent(),
        "Your countdown finished.",
      );
      const dismiss = page.getByTestId("timer-finished-toast-dismiss");
      assert.equal(await dismiss.textContent(), "Dismiss");
      const close = page.getByRole("button", { name: "Dismiss timer popup" });
      assert.equal(
        await close.getAttribute("data-testid"),
        "timer-finished-toast-close",
      );
      assert.equal(
        await close.locator("svg path").getAttribute("d"),
        "M4 4l6 6M10 4l-6 6",
      );

      const style = await card.evaluate((el) => {
        const s = getComputedStyle(el);
        return {
          // The layout width: the entry animation scales the drawn box for a moment.
          width: s.width,
          maxWidth: s.maxWidth,
          radius: s.borderRadius,
          border: s.border,
          gradient: s.backgroundImage.startsWith("linear-gradient("),
          blur: s.backdropFilter,
          animation: s.animationName,
        };
      });
      // The whole card, border and corners, fits the window inside the page's padding.
      const box = await card.evaluate((el) => {
        const laidOut = /** @type {HTMLElement} */ (el);
        return {
          top: laidOut.offsetTop,
          bottom: laidOut.offsetTop + laidOut.offsetHeight,
          height: innerHeight,
        };
      });
      assert.ok(
        box.top >= 16 && box.bottom <= box.height - 16,
        `card ${box.top}..${box.bottom} in ${box.height}`,
      );
      assert.deepEqual(style, {
        width: "288px", // the 320 px window less the 1rem padding each side
        maxWidth: "300px",
        radius: "16px",
        border: "1px solid rgba(255, 255, 255, 0.08)",
        gradient: true,
        blur: "none",
        animation: "timer-toast-enter",
      });

      // Read back real pixels: transparent beside the card, opaque on it.
      const png = await page.screenshot({
        omitBackground: true,
        animations: "disabled",
      });
      const decoder = await context.newPage();
      const alphas = await decoder.evaluate(async (data) => {
        const img = new Image();
        img.src = `data:image/png;base64,${data}`;
        await img.decode();
        const canvas = document.createElement("canvas");
        canvas.width = img.width;
        canvas.height = img.height;
        const ctx = /** @type {CanvasRenderingContext2D} */ (
          canvas.getContext("2d")
        );
        ctx.drawImage(img, 0, 0);
        /** @param {number} x @param {number} y */
        const alpha = (x, y) => ctx.getImageData(x, y, 1, 1).data[3];
        return {
          beside: [alpha(4, 80), alpha(315, 80)],
          card: alpha(160, 80),
        };
      }, png.toString("base64"));
      assert.deepEqual(alphas.beside, [0, 0]);
      assert.ok(alphas.card >= 250, `card alpha ${alphas.card}`);

      assert.deepEqual(await hides(), [], "nothing dismisses on its own");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("dismisses itself 10 s after the chime is scheduled and cuts the chime short", async () => {
    const toast = await openToast();
    try {
      await toast.show();
      await toast.page.clock.runFor(9_999);
      assert.deepEqual(await toast.hides(), []);
      assert.equal((await toast.chimes())[0]?.state, "running");

      await toast.page.clock.runFor(1);
      await until(async () => (await toast.hides()).length > 0, "the hide");
      assert.deepEqual(await toast.hides(), [{ cmd: HIDE, args: {} }]);
      await toast.chimesClosed();
      assert.deepEqual(await toast.watch.problems(), []);
    } finally {
      await toast.context.close();
    }
  });

  it("a second show re-arms the dismiss for a full 10 s and the dismiss silences both chimes", async () => {
    const toast = await openToast();
    try {
      await toast.show(0);
      await toast.page.clock.runFor(5_000);
      await toast.show(1);
      await toast.page.clock.runFor(9_999);
      assert.deepEqual(await toast.hides(), []);

      await toast.page.clock.runFor(1);
      await until(async () => (await toast.hides()).length > 0, "the hide");
      await toast.chimesClosed();
      await toast.page.clock.runFor(20_000);
      assert.equal((await toast.hides()).length, 1);
      assert.deepEqual(await toast.watch.problems(), []);
    } finally {
      await toast.context.close();
    }
  });

  for (const testId of [
    "timer-finished-toast-dismiss",
    "timer-finished-toast-close",
  ]) {
    it(`${testId} stops the chime, hides the toast and cancels the auto-dismiss`, async () => {
      const toast = await openToast();
      try {
        await toast.show();
        await toast.page.clock.runFor(2_000);
        await toast.page.getByTestId(testId).click();
        await until(async () => (await toast.hides()).length > 0, "the hide");
        assert.deepEqual(await toast.hides(), [{ cmd: HIDE, args: {} }]);
        await toast.chimesClosed();

        await toast.page.clock.runFor(20_000);
        assert.equal((await toast.hides()).length, 1);
        assert.deepEqual(await toast.watch.problems(), []);
      } finally {
        await toast.context.close();
      }
    });
  }

  it("a failing hide_timer_toast is logged and the toast keeps working", async () => {
    const toast = await openToast({
      errors: { [HIDE]: "Window hide failed" },
    });
    try {
      await toast.show(0);
      await toast.page.getByTestId("timer-finished-toast-dismiss").click();
      await until(
        async () => toast.consoleErrors.length > 0,
        "the console error",
      );
      assert.equal(toast.consoleErrors.length, 1);
      assert.ok(
        toast.consoleErrors[0]?.startsWith(HIDE_FAILED) &&
          toast.consoleErrors[0].includes("Window hide failed"),
        toast.consoleErrors[0],
      );
      await toast.chimesClosed();

      await toast.show(1);
      await toast.page.clock.runFor(10_000);
      await until(async () => (await toast.hides()).length === 2, "the hide");
      await toast.chimesClosed();
      const problems = await toast.watch.problems();
      assert.deepEqual(
        problems.filter((p) => !p.startsWith(`console error: ${HIDE_FAILED}`)),
        [],
      );
    } finally {
      await toast.context.close();
    }
  });

  for (const { name, audio, armsAfter } of [
    { name: "no audio context", audio: "missing", armsAfter: 0 },
    { name: "a blocked audio context", audio: "throws", armsAfter: 0 },
    // The wait for an audio output that never starts is bounded (1 s).
    { name: "audio that never starts", audio: "hangs", armsAfter: 1_000 },
  ]) {
    it(`with ${name}, the toast still dismisses itself and on click`, async () => {
      const toast = await openToast({
        audio: /** @type {any} */ (audio),
      });
      try {
        await toast.show();
        await toast.page.clock.runFor(armsAfter + 9_999);
        assert.deepEqual(await toast.hides(), []);
        await toast.page.clock.runFor(1);
        await until(async () => (await toast.hides()).length === 1, "a hide");

        await toast.show();
        await toast.page.getByTestId("timer-finished-toast-close").click();
        await until(async () => (await toast.hides()).length === 2, "a hide");
        await toast.chimesClosed();
        assert.deepEqual(await toast.watch.problems(), []);
      } finally {
        await toast.context.close();
      }
    });
  }
});
