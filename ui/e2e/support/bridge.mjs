// A stand-in for the native shell's side of the page bridge, installed before
// any page script like the shell's document-start script. It knows the
// commands from the same contract the app's dispatcher is checked against, so
// a command or argument key renamed on the native side fails here too.

import { readFileSync } from "node:fs";

/**
 * @typedef {object} ContractCommand
 * @property {string} access  a key of the contract's `access`
 * @property {Record<string, string | string[]>} args  key (`?`: optional) → type
 */

/** @type {{ commands: Record<string, ContractCommand>, access: Record<string, string[]>, windows: Record<string, string> }} */
const contract = JSON.parse(
  readFileSync(
    new URL("../../../core/bridge/contract.json", import.meta.url),
    "utf8",
  ),
);

/**
 * A test that answers a command the app does not have would pass against a
 * bridge that no longer exists.
 * @param {StandInOptions} options
 */
function checkNamedCommands(options) {
  for (const [option, table] of Object.entries({
    replies: options.replies,
    errors: options.errors,
  })) {
    for (const cmd of Object.keys(table ?? {})) {
      if (!Object.hasOwn(contract.commands, cmd)) {
        throw new Error(
          `stand-in bridge: ${option} names \`${cmd}\`, which is not a command of core/bridge/contract.json`,
        );
      }
    }
  }
}

/**
 * @typedef {object} StandInOptions
 * @property {string} [label]  window label; omitted → no __INKVEIL_WINDOW__ at all
 * @property {Record<string, unknown>} [replies]  command → JSON answer
 * @property {Record<string, string>} [errors]  command → native error text
 * @property {StandInStoreOptions} [store]  the workspace store at the first load
 */

/**
 * @typedef {object} StandInStoreOptions
 * @property {any[]} [chats]  chats with their full pages, in stored order
 * @property {string} [activeChatId]
 * @property {string} [activePageId]
 * @property {boolean} [imported]  false (the default): the page imports its local storage
 * @property {string | null} [notice]
 * @property {string | null} [saveError]
 * @property {any[]} [files]  image files: { id, mimeType, dataURL, created }
 * @property {boolean} [holdLoad]  load_workspace answers only after
 *   `window.__standInStore.releaseLoad()`
 */

/**
 * @typedef {{ cmd: string, args: Record<string, unknown> }} BridgeCall
 */

/**
 * @param {import("playwright-core").Page} page
 * @param {StandInOptions} [options]
 */
export async function installStandInBridge(page, options = {}) {
  checkNamedCommands(options);
  const standIn = { ...options, contract };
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
    const store = standInStore(opts.store ?? {});
    w.__standInStore = store;
    w.webkit = {
      messageHandlers: {
        inkveil: {
          /**
           * Like the shell: the message comes as JSON text, the answer goes
           * back as JSON text.
           * @param {string} text
           */
          postMessage(text) {
            /** @type {BridgeCall} */
            const message = JSON.parse(text);
            calls.push(message);
            return answer(message).then((value) =>
              JSON.stringify(value ?? null),
            );
          },
        },
      },
    };

    /** @param {BridgeCall} message */
    function answer(message) {
      const { cmd } = message;
      const refused = refusal(message);
      if (refused !== null) {
        // Also a page problem: the page broke the contract, whatever it does with the error.
        console.error(`stand-in bridge: ${refused}`);
        return Promise.reject(new Error(refused));
      }
      const errors = opts.errors ?? {};
      const replies = opts.replies ?? {};
      if (Object.hasOwn(errors, cmd)) {
        return Promise.reject(new Error(errors[cmd]));
      }
      if (Object.hasOwn(replies, cmd)) {
        return Promise.resolve(structuredClone(replies[cmd]));
      }
      if (Object.hasOwn(store.commands, cmd)) {
        return store.run(cmd, message.args);
      }
      if (cmd === "shell:event.listen") {
        return Promise.resolve(nextSubscription++);
      }
      return Promise.resolve(null);
    }

    /**
     * What the app would refuse before the command runs, with the app's
     * texts: an unknown command, a window that may not call it, a missing or
     * mistyped argument. A key the contract does not list is refused as well:
     * the app would ignore it, and the page would lose what it meant to send.
     * @param {BridgeCall} message
     * @returns {string | null}
     */
    function refusal({ cmd, args = {} }) {
      const unknownStore = Object.keys(store.commands).filter(
        (name) => !Object.hasOwn(opts.contract.commands, name),
      );
      if (unknownStore.length > 0) {
        return `stand-in bridge: the store answers ${unknownStore.join(", ")}, not commands of the contract`;
      }
      const entry = opts.contract.commands[cmd];
      if (!entry) return `command ${cmd} not found`;
      const allowed = opts.contract.access[entry.access] ?? [];
      // A label no window of the app has only tests the page's routing.
      const label = opts.label ?? "";
      const appWindow = Object.values(opts.contract.windows).includes(label);
      if (appWindow && !allowed.includes(label)) {
        return `command ${cmd} not allowed from window '${opts.label}'`;
      }
      /** @param {string} key @param {string} why */
      const invalid = (key, why) =>
        `invalid args \`${key}\` for command \`${cmd}\`: ${why}`;
      const declared = new Set();
      for (const [spec, type] of Object.entries(entry.args)) {
        const optional = spec.endsWith("?");
        const key = optional ? spec.slice(0, -1) : spec;
        declared.add(key);
        const value = args[key];
        if (value === undefined || (optional && value === null)) {
          if (optional) continue;
          return invalid(key, "missing required key");
        }
        const expected = mismatch(type, value);
        if (expected !== null) return invalid(key, `expected ${expected}`);
      }
      const extra = Object.keys(args).find((key) => !declared.has(key));
      if (extra !== undefined) {
        return invalid(extra, "not an argument of the command in the contract");
      }
      return null;
    }

    /**
     * @param {string | string[]} type
     * @param {unknown} value
     * @returns {string | null}  what was expected, when value is not it
     */
    function mismatch(type, value) {
      if (Array.isArray(type)) {
        return type.includes(/** @type {string} */ (value))
          ? null
          : `one of ${type.map((t) => JSON.stringify(t)).join(", ")}`;
      }
      /** @type {Record<string, [string, (v: any) => boolean]>} */
      const types = {
        string: ["a string", (v) => typeof v === "string"],
        number: ["a number", (v) => typeof v === "number"],
        integer: ["an integer", (v) => Number.isInteger(v)],
        byte: [
          "an integer from 0 to 255",
          (v) => Number.isInteger(v) && v >= 0 && v <= 255,
        ],
        boolean: ["a boolean", (v) => typeof v === "boolean"],
        array: ["an array", (v) => Array.isArray(v)],
        "string[]": [
          "an array of strings",
          (v) => Array.isArray(v) && v.every((s) => typeof s === "string"),
        ],
      };
      const known = types[type];
      if (!known) return `a ${type} (a type the stand-in does not know)`;
      return known[1](value) ? null : known[0];
    }

    /**
     * The workspace store of the bridge contract, in memory. It lives in the
     * tab's session storage, so that a reload finds what was saved, like a
     * restart of the app finds its database. Tests read it through
     * `window.__standInStore` and make it fail with `.failing = reason`.
     * @param {StandInStoreOptions} initial
     */
    function standInStore(initial) {
      const KEY = "__standInStore";
      const kept = sessionStorage.getItem(KEY);
      const db = kept
        ? JSON.parse(kept)
        : {
            chats: (initial.chats ?? []).map((/** @type {any} */ c) => ({
              id: c.id,
              title: c.title,
              timestamp: c.timestamp,
              pages: c.pages.map((/** @type {any} */ p) => p.id),
            })),
            pages: Object.fromEntries(
              (initial.chats ?? []).flatMap((/** @type {any} */ c) =>
                c.pages.map((/** @type {any} */ p) => [p.id, p]),
              ),
            ),
            files: Object.fromEntries(
              (initial.files ?? []).map((/** @type {any} */ f) => [f.id, f]),
            ),
            activeChatId: initial.activeChatId ?? "",
            activePageId: initial.activePageId ?? "",
            imported: initial.imported ?? false,
            failing: null,
          };
      const keep = () => sessionStorage.setItem(KEY, JSON.stringify(db));
      /** @param {string} id */
      const chatRow = (id) => {
        let row = db.chats.find((/** @type {any} */ c) => c.id === id);
        if (!row) {
          row = { id, title: "", timestamp: 0, pages: [] };
          db.chats.push(row);
        }
        return row;
      };
      /** @param {string} chatId @param {string} pageId */
      const place = (chatId, pageId) => {
        for (const c of db.chats) {
          if (c.id !== chatId) {
            c.pages = c.pages.filter((/** @type {string} */ p) => p !== pageId);
          }
        }
        const row = chatRow(chatId);
        if (!row.pages.includes(pageId)) row.pages.push(pageId);
      };
      /** @param {any[]} chats */
      const insert = (chats) => {
        for (const chat of chats) {
          Object.assign(chatRow(chat.id), {
            title: chat.title,
            timestamp: chat.timestamp,
          });
          for (const page of chat.pages) {
            db.pages[page.id] = page;
            place(chat.id, page.id);
          }
        }
      };
      const chats = () =>
        db.chats.map((/** @type {any} */ c) => ({
          ...c,
          pages: c.pages.map((/** @type {string} */ id) => db.pages[id]),
        }));
      /** @type {Record<string, (args: any) => unknown>} */
      const commands = {
        load_workspace: () => ({
          chats: chats().map((/** @type {any} */ c) => ({
            ...c,
            pages: c.pages.map((/** @type {any} */ p) => ({
              id: p.id,
              title: p.title,
              timestamp: p.timestamp,
              isPinned: p.isPinned,
            })),
          })),
          activeChatId: db.activeChatId,
          activePageId: db.activePageId,
          imported: db.imported,
          notice: initial.notice ?? null,
          saveError: initial.saveError ?? null,
        }),
        load_page: (a) => {
          if (!db.pages[a.id])
            throw new Error(`there is no stored page ${a.id}`);
          return JSON.stringify(db.pages[a.id]);
        },
        import_workspace: (a) => {
          if (db.imported) return null;
          insert(a.chats);
          db.activeChatId = a.activeChatId;
          db.activePageId = a.activePageId;
          db.imported = true;
          return null;
        },
        save_chats: (a) => {
          const listed = a.chats.map((/** @type {any} */ c) => c.id);
          const rest = db.chats.filter(
            (/** @type {any} */ c) => !listed.includes(c.id),
          );
          for (const chat of a.chats) {
            const row = chatRow(chat.id);
            row.title = chat.title;
            row.timestamp = chat.timestamp;
            for (const meta of chat.pages) {
              db.pages[meta.id] = {
                elements: [],
                appState: {},
                nextAutoNumber: 1,
                ...db.pages[meta.id],
                ...meta,
              };
              place(chat.id, meta.id);
            }
            row.pages = chat.pages.map((/** @type {any} */ p) => p.id);
          }
          db.chats = [...listed.map(chatRow), ...rest];
          db.activeChatId = a.activeChatId;
          db.activePageId = a.activePageId;
          return null;
        },
        save_page: (a) => {
          const page = JSON.parse(a.page);
          // A chat new to the store goes in front, with the fields sent for it.
          const known = db.chats.some(
            (/** @type {any} */ c) => c.id === a.chatId,
          );
          if (!known && a.chatTitle != null) {
            db.chats.unshift({
              id: a.chatId,
              title: a.chatTitle,
              timestamp: a.chatTimestamp,
              pages: [],
            });
          }
          db.pages[page.id] = page;
          place(a.chatId, page.id);
          return null;
        },
        patch_page: (a) => {
          const page = JSON.parse(a.page);
          const stored = db.pages[page.id];
          if (!stored) throw new Error(`there is no stored page ${page.id}`);
          const byId = new Map(
            [...stored.elements, ...page.elements].map((e) => [e.id, e]),
          );
          const elements = a.order.map((/** @type {string} */ id) => {
            if (!byId.has(id)) throw new Error(`element ${id} is not stored`);
            return byId.get(id);
          });
          db.pages[page.id] = { ...page, elements };
          place(a.chatId, page.id);
          return null;
        },
        delete_chat: (a) => {
          const row = db.chats.find((/** @type {any} */ c) => c.id === a.id);
          for (const id of row?.pages ?? []) delete db.pages[id];
          db.chats = db.chats.filter((/** @type {any} */ c) => c.id !== a.id);
          return null;
        },
        delete_page: (a) => {
          delete db.pages[a.id];
          for (const c of db.chats) {
            c.pages = c.pages.filter((/** @type {string} */ p) => p !== a.id);
          }
          return null;
        },
        put_file: (a) => {
          db.files[a.id] ??= a;
          return null;
        },
        get_files: (a) => ({
          files: a.ids.flatMap(
            (/** @type {string} */ id) => db.files[id] ?? [],
          ),
        }),
      };
      return {
        commands,
        chats,
        get db() {
          return db;
        },
        set failing(/** @type {string | null} */ reason) {
          db.failing = reason;
          keep();
        },
        pending: 0,
        /** @type {() => void} */
        releaseLoad: () => {},
        /** Resolves once every command sent so far has been answered. */
        async idle() {
          while (this.pending > 0) {
            await new Promise((resolve) => setTimeout(resolve, 2));
          }
        },
        /** @param {string} cmd @param {any} args */
        run(cmd, args) {
          // Applied on arrival, as the app's store has the message even if
          // the page goes away; answered later and in order, like its worker.
          const failing = cmd !== "load_workspace" && db.failing;
          /** @type {unknown} */
          let answer = null;
          if (!failing) {
            answer = structuredClone(commands[cmd](structuredClone(args)));
            keep();
          }
          this.pending += 1;
          if (cmd === "load_workspace" && initial.holdLoad) {
            return new Promise((resolve) => {
              this.releaseLoad = () => {
                this.pending -= 1;
                resolve(answer);
              };
            });
          }
          return new Promise((resolve, reject) =>
            setTimeout(() => {
              this.pending -= 1;
              if (failing) reject(new Error(failing));
              else resolve(answer);
            }, 1),
          );
        },
      };
    }
  }, standIn);
}

/**
 * The stand-in store's chats with their full pages, in stored order.
 * @param {import("playwright-core").Page} page
 * @returns {Promise<any[]>}
 */
export function standInChats(page) {
  return page.evaluate(async () => {
    const store = /** @type {any} */ (window).__standInStore;
    await store.idle();
    return store.chats();
  });
}

/**
 * The stand-in store's active ids.
 * @param {import("playwright-core").Page} page
 * @returns {Promise<{ activeChatId: string, activePageId: string }>}
 */
export function standInActiveIds(page) {
  return page.evaluate(async () => {
    const store = /** @type {any} */ (window).__standInStore;
    await store.idle();
    const { db } = store;
    return { activeChatId: db.activeChatId, activePageId: db.activePageId };
  });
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
