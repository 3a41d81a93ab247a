// A stand-in for the native shell's side of the page bridge, installed before
// any page script like the shell's document-start script.

/**
 * @typedef {object} StandInOptions
 * @property {string} [label]  window label; omitted → no __INKVEIL_WINDOW__ at all
 * @property {Record<string, unknown>} [replies]  command → JSON answer
 * @property {Record<string, string>} [errors]  command → native error text
 */

/**
 * @typedef {{ cmd: string, args: Record<string, unknown> }} BridgeCall
 */

/**
 * @param {import("playwright-core").Page} page
 * @param {StandInOptions} [options]
 */
export async function installStandInBridge(page, options = {}) {
  await page.addInitScript((opts) => {
    const w = /** @type {any} */ (window);
    if (opts.label !== undefined) {
      Object.defineProperty(w, "__INKVEIL_WINDOW__", {
        value: Object.freeze({ label: opts.label }),
      });
    }
    /** @type {BridgeCall[]} */
    const calls = [];
    let nextSubscription = 1;
    w.__standInBridgeCalls = calls;
    w.webkit = {
      messageHandlers: {
        inkveil: {
          /** @param {BridgeCall} message */
          postMessage(message) {
            calls.push(JSON.parse(JSON.stringify(message)));
            const { cmd } = message;
            const errors = opts.errors ?? {};
            const replies = opts.replies ?? {};
            if (Object.hasOwn(errors, cmd)) {
              return Promise.reject(new Error(errors[cmd]));
            }
            if (Object.hasOwn(replies, cmd)) {
              return Promise.resolve(structuredClone(replies[cmd]));
            }
            if (cmd === "shell:event.listen") {
              return Promise.resolve(nextSubscription++);
            }
            return Promise.resolve(null);
          },
        },
      },
    };
  }, options);
}

/**
 * Every command the page sent so far, in order.
 * @param {import("playwright-core").Page} page
 * @returns {Promise<BridgeCall[]>}
 */
export function bridgeCalls(page) {
  return page.evaluate(() => /** @type {any} */ (window).__standInBridgeCalls);
}

/**
 * Delivers an event emission exactly as the shell does: by evaluating script text.
 * @param {import("playwright-core").Page} page
 * @param {string} event
 * @param {unknown} payload
 */
export async function shellEmit(page, event, payload) {
  const script = `window.__inkveilEmit?.(${JSON.stringify(event)}, ${JSON.stringify(payload)})`;
  await page.evaluate(script);
}
