// A stand-in for the native shell's side of the page bridge, installed before
// any page script like the shell's document-start script.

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
  }, options);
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
