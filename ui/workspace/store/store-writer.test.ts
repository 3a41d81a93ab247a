// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  readRecovery,
  recoveryText,
  restoreRecovery,
  withLaterElements,
} from "./recovery-record";
import { QUIT_RETRY_MS, RETRY_MS, StoreWriter } from "./store-writer";
import type { StoredChats } from "./stored-chats";
import { fakeStore, storedChat, storedPage } from "./test-support";

const el = (id: string, version = 1) => ({ id, version, versionNonce: 1 });
const LOCKED = "cannot save: database is locked";

// A writer over the fake store holding chat c with page p (elements a, b), its drawing read.
function setUp() {
  const page = storedPage("p", { elements: [el("a"), el("b")] });
  const db = fakeStore({ chats: [storedChat("c", [page])] });
  let state: StoredChats = {
    chats: [storedChat("c", [page])],
    activeChatId: "c",
    activePageId: "p",
  };
  const errors: (string | null)[] = [];
  const writer = new StoreWriter(db.backend, {
    state: () => state,
    pageText: (p) => JSON.stringify(p),
    onError: (reason) => errors.push(reason),
  });
  writer.loaded(state.chats);
  writer.pageRead(page);
  const draw = (elements: unknown[]) => {
    state = {
      ...state,
      chats: [storedChat("c", [storedPage("p", { elements })])],
    };
    writer.pageChanged("p");
  };
  const stored = () => db.chats()[0]!.pages[0]!.elements;
  return { db, writer, draw, stored, errors };
}

describe("a write that meets a locked database", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("stays a change, is told at once and retried until it goes through", async () => {
    const { db, writer, draw, stored, errors } = setUp();
    db.state.failing = LOCKED;
    draw([el("a"), el("b"), el("c")]);
    expect(await writer.flush()).toBe(false);
    // Told after the one blocked write, not after a whole-page save behind it.
    expect(db.commands()).toEqual(["patch_page"]);
    expect(errors).toEqual([LOCKED]);

    await vi.advanceTimersByTimeAsync(RETRY_MS);
    expect(db.commands()).toEqual(["patch_page", "patch_page"]);
    db.state.failing = null;
    await vi.advanceTimersByTimeAsync(RETRY_MS);
    expect(db.commands()).toEqual(["patch_page", "patch_page", "patch_page"]);
    expect(stored()).toEqual([el("a"), el("b"), el("c")]);
    expect(errors).toEqual([LOCKED, null]);
    // The base was kept: the next save is a change again.
    draw([el("a"), el("b"), el("c"), el("d")]);
    await writer.flush();
    expect(db.calls.at(-1)).toMatchObject({ cmd: "patch_page" });
  });

  it("a refused change is still sent whole", async () => {
    const { db, writer, draw, stored } = setUp();
    await db.backend.savePage("c", JSON.stringify(storedPage("p")));
    db.calls.length = 0;
    draw([el("a"), el("c")]);
    expect(await writer.flush()).toBe(true);
    expect(db.commands()).toEqual(["patch_page", "save_page"]);
    expect(stored()).toEqual([el("a"), el("c")]);
  });
});

describe("posting", () => {
  // A large paste's save must go out before the render the page queued meanwhile.
  it("a flush with no write under way posts before it returns; one behind a write waits its turn", async () => {
    const { db, writer, draw, stored } = setUp();
    draw([el("a"), el("b"), el("c")]);
    const first = writer.flush();
    expect(db.commands()).toEqual(["patch_page"]);
    draw([el("a"), el("b"), el("c"), el("d")]);
    const second = writer.flush();
    expect(db.commands()).toEqual(["patch_page"]);
    expect(await first).toBe(true);
    expect(await second).toBe(true);
    expect(db.commands()).toEqual(["patch_page", "patch_page"]);
    expect(stored()).toEqual([el("a"), el("b"), el("c"), el("d")]);
    draw([el("a")]);
    void writer.flush();
    expect(db.commands()).toHaveLength(3);
  });
});

describe("quitting", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("retries every QUIT_RETRY_MS and resolves once stored", async () => {
    const { db, writer, draw, stored } = setUp();
    db.state.failing = LOCKED;
    draw([el("a"), el("b"), el("c")]);
    const quitting: boolean[] = [];
    writer.onQuitting((q) => quitting.push(q));
    const settled = writer.settleForQuit(Date.now() + 9000);
    await vi.advanceTimersByTimeAsync(QUIT_RETRY_MS * 4);
    expect(db.commands().length).toBeGreaterThanOrEqual(4);
    expect(writer.isQuitting).toBe(true);
    db.state.failing = null;
    await vi.advanceTimersByTimeAsync(QUIT_RETRY_MS * 2);
    expect(await settled).toBeNull();
    expect(stored()).toEqual([el("a"), el("b"), el("c")]);
    expect(quitting).toEqual([true, false]);
  });

  // The write under way never answers: another process holds the lock past the deadline.
  it.each([
    // Nothing got through: the list (a page went from it) too.
    [
      "put_file",
      "putFile",
      ["put_file", "save_page", "save_chats", "delete_page"],
    ],
    ["patch_page", "patchPage", ["save_page", "delete_page"]],
  ] as const)(
    "hands over what is unsaved at the deadline (%s waiting included), and it restores",
    async (_, stuck, restored) => {
      const { db, writer, draw } = setUp();
      const answer = db.backend[stuck];
      db.backend[stuck] = () => new Promise<never>(() => {});
      draw([el("a"), el("b"), el("c")]);
      const file = {
        id: "f",
        mimeType: "image/png",
        dataURL: "data:image/png;base64,AA==",
        created: 1,
      };
      writer.fileNeeded(file);
      writer.pageDeleted("gone");
      const settled = writer.settleForQuit(Date.now() + 2000);
      await vi.advanceTimersByTimeAsync(2000);
      const text = await settled;
      expect(text).not.toBeNull();
      const content = readRecovery(text!);
      expect(content.pages.map((p) => JSON.parse(p.text) as unknown)).toEqual([
        storedPage("p", { elements: [el("a"), el("b"), el("c")] }),
      ]);
      expect(content.pages[0]).toMatchObject({
        chatId: "c",
        chat: { title: "Chat c" },
      });
      expect(content.files).toEqual(stuck === "putFile" ? [file] : []);
      expect(content.deletedPages).toEqual(["gone"]);

      // Restored into another store as it was when the app quit.
      db.backend[stuck] = answer as never;
      const next = fakeStore({
        chats: [storedChat("c", [storedPage("p", { elements: [el("a")] })])],
      });
      await restoreRecovery(next.backend, content);
      expect(next.chats()[0]!.pages[0]!.elements).toEqual([
        el("a"),
        el("b"),
        el("c"),
      ]);
      expect(next.commands()).toEqual(restored);
    },
  );
});

describe("reading a recovery file", () => {
  it.each([
    ["not JSON", "{", /not valid JSON/],
    ["another version", '{"version":2,"pages":[],"files":[]}', /version 2/],
    [
      "a page without its record",
      '{"version":1,"pages":[{"chatId":"c","chat":{"title":"t","timestamp":1}}],"files":[]}',
      /page 0/,
    ],
  ])("refuses %s with the reason", (_, text, reason) => {
    expect(() => readRecovery(text)).toThrow(reason);
  });
});

describe("restoring over a page drawn on since the quit", () => {
  const at = (id: string, updated: number) => ({ id, version: 1, updated });
  const content = readRecovery(
    recoveryText({
      savedAt: 100,
      files: [],
      pages: [
        {
          chatId: "c",
          chat: { title: "Chat c", timestamp: 1 },
          text: JSON.stringify(
            storedPage("p", { elements: [at("a", 50), at("b", 90)] }),
          ),
        },
      ],
      list: null,
      deletedPages: [],
      deletedChats: [],
    }),
  );
  const restored = (now: unknown[] | undefined) =>
    (
      JSON.parse(withLaterElements(content, () => now).pages[0]!.text) as {
        elements: unknown[];
      }
    ).elements;

  it.each([
    ["a page not read since", undefined, [at("a", 50), at("b", 90)]],
    // "old" was deleted before the quit: the row still had it at start.
    [
      "a page drawn on",
      [at("a", 50), at("old", 40), at("new", 150)],
      [at("a", 50), at("b", 90), at("new", 150)],
    ],
  ])("%s keeps what was drawn after the quit", (_, now, expected) => {
    expect(restored(now)).toEqual(expected);
  });
});
