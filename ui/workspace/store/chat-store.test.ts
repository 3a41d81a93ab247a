// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { InkveilMessage } from "../../bridge/globals";
import { installFakeShell, removeFakeShell } from "../../bridge/test-support";
import {
  CLEAR_CANVAS_MESSAGE,
  ChatStore,
  findActiveChat,
  findActivePage,
} from "./chat-store";
import { formatTitleTime, type Chat } from "./records";
import { UNDO_DELETE_MS } from "./pending-deletes";
import { RETRY_MS } from "./store-writer";
import {
  fakeCanvas,
  fakeStore,
  settle,
  storedChat,
  storedPage,
  type FakeStoreOptions,
} from "./test-support";

let errors: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  removeFakeShell();
});

/** A store started on a fake workspace store holding these chats. */
async function started(chats?: Chat[], options: FakeStoreOptions = {}) {
  const db = fakeStore({ chats, ...options });
  const s = new ChatStore(db.backend);
  await s.start();
  await settle();
  db.calls.length = 0;
  return { s, db };
}

/** Two stored chats, newest first: b (pages b1, b2) and a (page a1). */
function twoChats() {
  return [
    storedChat("b", [storedPage("b1"), storedPage("b2")]),
    storedChat("a", [storedPage("a1")]),
  ];
}

/** A started store showing stored chat b's page b2 on a canvas, all written. */
async function onPageB2(canvas = fakeCanvas()) {
  const { s, db } = await started(twoChats());
  s.handleSelectChat("b");
  s.handleSelectPage("b2");
  await settle();
  s.setCanvas(canvas);
  await s.flush();
  db.calls.length = 0;
  return { s, db };
}

const storedB = (db: ReturnType<typeof fakeStore>) =>
  db.chats().find((c) => c.id === "b")!;

const ids = (s: ChatStore) => [
  s.getState().activeChatId,
  s.getState().activePageId,
];

describe("start-up", () => {
  it("lists one fresh chat on a first start and writes nothing", async () => {
    vi.useFakeTimers({ now: new Date(2025, 2, 5, 15, 7), toFake: ["Date"] });
    const { s, db } = await started();
    const { chats } = s.getState();
    expect(chats).toHaveLength(1);
    const [chat] = chats;
    expect(ids(s)).toEqual([chat!.id, chat!.pages[0]!.id]);
    expect(chat!.id).toMatch(/^chat_\d+_[0-9a-z]{0,9}$/);
    expect(chat!.title).toBe(`Chat ${formatTitleTime(Date.now())}`);
    expect(chat!.timestamp).toBe(Date.now());
    expect(chat!.pages).toEqual([
      {
        id: expect.stringMatching(/^page_\d+_[0-9a-z]{0,9}$/),
        title: `Drawing ${formatTitleTime(Date.now())}`,
        timestamp: Date.now(),
        isPinned: false,
        elements: [],
        appState: {},
        nextAutoNumber: 1,
      },
    ]);
    expect(formatTitleTime(Date.now())).toMatch(/^Mar 5, 3:07\sPM$/);
    await settle();
    expect(db.calls).toEqual([]);
    expect(db.chats()).toEqual([]);
  });

  it("opens the stored chat and page the store names, with no fresh chat", async () => {
    // The last page open (at start: reopen) or an empty newest chat to reuse.
    const { s, db } = await started(twoChats(), {
      startChatId: "b",
      startPageId: "b2",
    });
    expect(s.getState().chats.map((c) => c.id)).toEqual(["b", "a"]);
    expect(ids(s)).toEqual(["b", "b2"]);
    expect(s.isPageRead("b2")).toBe(true);
    await s.flush();
    expect(db.calls).toEqual([]);
  });

  it("opens a fresh chat when the named page is no longer there", async () => {
    const { s } = await started(twoChats(), {
      startChatId: "b",
      startPageId: "gone",
    });
    const { chats } = s.getState();
    expect(chats.map((c) => c.id)).toEqual([chats[0]!.id, "b", "a"]);
    expect(ids(s)[0]).toBe(chats[0]!.id);
  });

  it("puts one fresh chat in front of the stored ones, ignoring the stored selection", async () => {
    const { s, db } = await started(twoChats(), {
      activeChatId: "a",
      activePageId: "a1",
    });
    const { chats } = s.getState();
    expect(chats.map((c) => c.id)).toEqual([chats[0]!.id, "b", "a"]);
    expect(chats[0]!.id).toMatch(/^chat_/);
    expect(ids(s)).toEqual([chats[0]!.id, chats[0]!.pages[0]!.id]);
    expect(db.chats().map((c) => c.id)).toEqual(["b", "a"]);
  });

  it("reads a stored drawing only when its page is opened, the list fields in memory kept", async () => {
    const { nextAutoNumber: _, ...page } = storedPage("a1", {
      elements: [{ id: "s1", type: "freedraw", version: 1, versionNonce: 1 }],
    });
    const { s, db } = await started([
      storedChat("a", [page as never, storedPage("a2", { nextAutoNumber: 7 })]),
    ]);
    expect(s.isPageRead("a1")).toBe(false);
    s.handleSelectChat("a");
    expect(s.isPageRead("a1")).toBe(false);
    s.handleRenamePage("a1", "Renamed meanwhile");
    await settle();
    expect(db.commands().filter((c) => c === "load_page")).toEqual([
      "load_page",
    ]);
    const a1 = findActivePage(s.getState())!;
    expect(s.isPageRead("a1")).toBe(true);
    expect(a1.elements).toEqual(page.elements);
    expect(a1.nextAutoNumber).toBe(1);
    expect(a1.title).toBe("Renamed meanwhile");
    expect(s.isPageRead("a2")).toBe(false);
    s.handleSelectPage("a2");
    await settle();
    expect(findActivePage(s.getState())!.nextAutoNumber).toBe(7);
    // Opened again: read once only.
    s.handleSelectPage("a1");
    await settle();
    expect(db.commands().filter((c) => c === "load_page")).toHaveLength(2);
  });

  it("never writes a drawing not read yet, and shows why one cannot be read", async () => {
    const { s, db } = await started(twoChats());
    db.state.failing = "the stored page b1 is not valid JSON";
    s.handleSelectChat("b");
    await settle();
    expect(s.getState().pageProblem).toBe(
      "the stored page b1 is not valid JSON",
    );
    db.state.failing = null;
    s.handleTogglePin("b1");
    s.updateActivePageData((p) => ({ ...p, nextAutoNumber: 9 }));
    s.setCanvas(fakeCanvas([{ id: "x", type: "rectangle" }]));
    s.saveCurrentPage();
    await s.flush();
    expect(db.commands()).not.toContain("save_page");
    expect(storedB(db).pages[0]!.isPinned).toBe(true);
    // Leaving and coming back tries again.
    s.handleSelectPage("b2");
    s.handleSelectPage("b1");
    await settle();
    expect(s.getState().pageProblem).toBeNull();
    expect(s.isPageRead("b1")).toBe(true);
  });

  it("starts with the warning and a fresh chat when the store cannot be read", async () => {
    const db = fakeStore({ chats: twoChats() });
    db.state.loadFailing = "unable to open database file";
    const s = new ChatStore(db.backend);
    await s.start();
    expect(s.getState().chats).toHaveLength(1);
    expect(s.getState().saveError).toBe("unable to open database file");
    expect(errors).toHaveBeenCalledWith(
      "Failed to load chats:",
      expect.any(Error),
    );
  });

  it("shows the store's notice and its save error from the start", async () => {
    const { s } = await started(twoChats(), {
      notice: "The damaged database was kept as /x/old.sqlite.",
      saveError: "attempt to write a readonly database",
    });
    expect(s.getState().notice).toBe(
      "The damaged database was kept as /x/old.sqlite.",
    );
    expect(s.getState().saveError).toBe("attempt to write a readonly database");
    s.dismissNotice();
    expect(s.getState().notice).toBeNull();
  });
});

describe("the start's fresh chat", () => {
  async function freshStart() {
    const { s, db } = await started(twoChats());
    const fresh = s.getState().chats[0]!;
    return { s, db, fresh };
  }

  it("stays in memory while nothing is drawn on it: a moved view, a clear and switching away write none of it", async () => {
    const { s, db, fresh } = await freshStart();
    s.setCanvas(fakeCanvas([], { scrollX: 40, zoom: { value: 2 } }));
    s.saveCurrentPage();
    installFakeShell(() => true);
    await s.clearCurrentPage();
    s.handleSelectChat("b");
    s.handleSelectChat(fresh.id);
    await s.flush();
    expect(db.commands().filter((c) => c !== "load_page")).toEqual([
      "save_chats",
    ]);
    expect(db.chats().map((c) => c.id)).toEqual(["b", "a"]);
    expect(s.getState().chats[0]!.id).toBe(fresh.id);
  });

  it("is stored with its first element: chat, page and drawing in one save, then the list", async () => {
    const { s, db, fresh } = await freshStart();
    s.setCanvas(fakeCanvas([{ id: "stroke", type: "freedraw" }]));
    db.state.failing = "disk I/O error";
    s.saveCurrentPage();
    expect(await s.flush()).toBe(false);
    // The failed save left nothing half-written behind.
    expect(db.chats().map((c) => c.id)).toEqual(["b", "a"]);
    db.state.failing = null;
    db.calls.length = 0;
    expect(await s.flush()).toBe(true);
    const page = findActivePage(s.getState())!;
    expect(db.calls[0]).toEqual({
      cmd: "save_page",
      args: {
        chatId: fresh.id,
        page: JSON.stringify(page),
        title: fresh.title,
        timestamp: fresh.timestamp,
      },
    });
    expect(db.commands()).toEqual(["save_page", "save_chats"]);
    const [stored] = db.chats();
    expect(stored).toMatchObject({ id: fresh.id, title: fresh.title });
    expect(stored!.pages).toEqual([page]);
    expect(db.active()).toEqual({ chat: fresh.id, page: page.id });
  });

  it.each([
    ["renamed", (s: ChatStore, id: string) => s.handleRenameChat(id, "Plan")],
    [
      "its page renamed",
      (s: ChatStore) => s.handleRenamePage(s.getState().activePageId, "Plan"),
    ],
    [
      "its page pinned",
      (s: ChatStore) => s.handleTogglePin(s.getState().activePageId),
    ],
    ["given a second page", (s: ChatStore) => s.handleNewPage()],
  ])("is stored once %s", async (_, act) => {
    const { s, db, fresh } = await freshStart();
    act(s, fresh.id);
    await s.flush();
    const [stored] = db.chats();
    expect(stored!.id).toBe(fresh.id);
    expect(stored!.pages.map((p) => p.id)).toEqual(
      findActiveChat(s.getState())!.pages.map((p) => p.id),
    );
  });
});

describe("saving", () => {
  it("copies the canvas into the active page, without collaborators, and writes only that page", async () => {
    const canvas = fakeCanvas([{ id: "stroke" }], {
      scrollX: 3,
      theme: "light",
    });
    const { s, db } = await onPageB2(canvas);
    s.saveCurrentPage();
    const page = findActivePage(s.getState())!;
    expect(page).toEqual({
      ...storedPage("b2"),
      elements: [{ id: "stroke" }],
      appState: { scrollX: 3, theme: "light" },
    });
    expect(await s.flush()).toBe(true);
    expect(db.calls).toEqual([
      { cmd: "save_page", args: { chatId: "b", page: JSON.stringify(page) } },
    ]);
    expect(storedB(db).pages[1]).toEqual(page);
  });

  it("sends a stored page's changed elements only, and the whole page when the store refuses them", async () => {
    const el = (id: string, version = 1) => ({ id, version, versionNonce: 1 });
    const { s, db } = await started([
      storedChat("c", [storedPage("p", { elements: [el("a"), el("b")] })]),
    ]);
    s.handleSelectChat("c");
    await settle();
    const draw = async (elements: unknown[]) => {
      db.calls.length = 0;
      s.setCanvas(fakeCanvas(elements));
      s.saveCurrentPage();
      expect(await s.flush()).toBe(true);
      const stored = db.chats().find((c) => c.id === "c")!.pages[0]!;
      expect(stored.elements).toEqual(elements);
      return db.calls.map(({ cmd, args }) => {
        const { page, ...rest } = args as { page: string };
        return { cmd, ...rest, elements: JSON.parse(page).elements };
      });
    };

    expect(await draw([el("a"), el("b", 2), el("c")])).toEqual([
      {
        cmd: "patch_page",
        chatId: "c",
        order: ["a", "b", "c"],
        elements: [el("b", 2), el("c")],
      },
    ]);
    expect(await draw([el("c"), el("a")])).toEqual([
      { cmd: "patch_page", chatId: "c", order: ["c", "a"], elements: [] },
    ]);
    // The stored record changed behind the page's back: the patch is refused
    // and the page written whole; after that, patches again.
    await db.backend.savePage("c", JSON.stringify(storedPage("p")));
    expect((await draw([el("c"), el("a", 3)])).map((c) => c.cmd)).toEqual([
      "patch_page",
      "save_page",
    ]);
    expect(await draw([el("c"), el("a", 4)])).toMatchObject([
      { cmd: "patch_page", elements: [el("a", 4)] },
    ]);
  });

  it("writes an unchanged page only while the store has no row for it", async () => {
    const { s, db } = await onPageB2(fakeCanvas());
    s.saveCurrentPage();
    await s.flush();
    expect(db.calls).toEqual([]);

    s.handleNewChat();
    s.setCanvas(fakeCanvas());
    s.saveCurrentPage();
    await s.flush();
    // A new chat goes in with its page first, then the list names it.
    expect(db.commands()).toEqual(["save_page", "save_chats"]);
    db.calls.length = 0;
    s.saveCurrentPage();
    await s.flush();
    expect(db.calls).toEqual([]);
  });

  it("does not write a page back that the canvas only loaded", async () => {
    const stroke = { id: "s", version: 2, versionNonce: 9 };
    const { s, db } = await started([
      storedChat("c", [storedPage("p", { elements: [stroke] })]),
    ]);
    s.handleSelectChat("c");
    s.setCanvas(fakeCanvas([{ ...stroke }]));
    await s.flush();
    db.calls.length = 0;
    s.saveCurrentPage();
    await s.flush();
    expect(db.calls).toEqual([]);
  });

  it("keeps what was drawn on the page being left when switching or creating", async () => {
    const { s, db } = await onPageB2(fakeCanvas([{ id: "on-b2" }]));
    s.handleNewPage();
    s.setCanvas(fakeCanvas([{ id: "on-new-page" }]));
    s.handleNewChat();
    s.setCanvas(fakeCanvas([{ id: "on-new-chat" }]));
    s.handleSelectChat("b");
    await s.flush();

    const chats = db.chats();
    const b = chats.find((c) => c.id === "b")!;
    expect(b.pages.map((p) => p.elements)).toEqual([
      [],
      [{ id: "on-b2" }],
      [{ id: "on-new-page" }],
    ]);
    expect(chats[0]!.pages[0]!.elements).toEqual([{ id: "on-new-chat" }]);
    expect(ids(s)).toEqual(["b", "b1"]);
    expect(db.active()).toEqual({ chat: "b", page: "b1" });
    s.handleSelectPage("b2");
    expect(findActivePage(s.getState())!.elements).toEqual([{ id: "on-b2" }]);
  });

  it("never writes a canvas into a page it was not mounted for", async () => {
    const { s } = await onPageB2(fakeCanvas([{ id: "on-b2" }]));
    s.handleSelectPage("b1");
    expect(s.getState().canvas).toBeNull();
    s.saveCurrentPage();
    expect(findActivePage(s.getState())!.elements).toEqual([]);
  });

  it("shows a failed save, keeps the change in memory and retries until it is written", async () => {
    vi.useFakeTimers();
    const { s, db } = await onPageB2(fakeCanvas([{ id: "stroke" }]));
    db.state.failing = "database or disk is full";
    s.handleRenamePage("b2", "Kept in memory");
    s.saveCurrentPage();
    expect(await s.flush()).toBe(false);
    expect(s.getState().saveError).toBe("database or disk is full");
    expect(findActivePage(s.getState())).toMatchObject({
      title: "Kept in memory",
      elements: [{ id: "stroke" }],
    });

    db.calls.length = 0;
    await vi.advanceTimersByTimeAsync(RETRY_MS);
    expect(db.commands()).toEqual(["save_chats"]);
    expect(s.getState().saveError).toBe("database or disk is full");

    db.state.failing = null;
    await vi.advanceTimersByTimeAsync(RETRY_MS);
    expect(s.getState().saveError).toBeNull();
    expect(storedB(db).pages[1]).toMatchObject({
      title: "Kept in memory",
      elements: [{ id: "stroke" }],
    });
    db.calls.length = 0;
    await vi.advanceTimersByTimeAsync(RETRY_MS * 3);
    expect(db.calls).toEqual([]);
  });

  it("reuses the copy of each element the canvas has not changed since", async () => {
    const kept = { id: "kept", version: 3, versionNonce: 7, points: [[0, 1]] };
    const elements: unknown[] = [kept];
    const { s } = await onPageB2(fakeCanvas(elements));
    s.saveCurrentPage();
    const first = findActivePage(s.getState())!.elements;
    expect(first[0]).not.toBe(kept);
    elements.push({ id: "new", version: 1, versionNonce: 2 });
    s.saveCurrentPage();
    const second = findActivePage(s.getState())!.elements;
    expect(second[0]).toBe(first[0]);
    kept.version = 4;
    s.saveCurrentPage();
    expect(findActivePage(s.getState())!.elements[0]).toEqual({
      ...kept,
      version: 4,
    });
  });
});

describe("a page opened or pasted on", () => {
  it("stores a paste as soon as the canvas reports it, without the autosave's quiet second", async () => {
    const elements: unknown[] = [];
    const canvas = fakeCanvas(elements);
    const { s, db } = await onPageB2(canvas);
    const pasted = canvas.onPasted.mock.calls[0]![0];
    elements.push({ id: "pasted", version: 1, versionNonce: 5 });
    pasted();
    await settle();
    expect(storedB(db).pages[1]!.elements).toEqual(elements);

    // A canvas no longer shown saves nothing of its pastes.
    s.handleSelectPage("b1");
    db.calls.length = 0;
    elements.push({ id: "late", version: 1, versionNonce: 6 });
    pasted();
    await settle();
    expect(db.commands()).not.toContain("save_page");
    expect(db.commands()).not.toContain("patch_page");
  });

  it("keeps the stored elements as the page's own, neither copied nor written again", async () => {
    const stored = [
      { id: "a", version: 2, versionNonce: 3, points: [[0, 1]] },
      { id: "b", version: 1, versionNonce: 4, points: [[2, 3]] },
    ];
    const { s, db } = await started([
      storedChat("c", [storedPage("p", { elements: stored })]),
    ]);
    s.handleSelectChat("c");
    await s.flush();
    db.calls.length = 0;
    const read = findActivePage(s.getState())!.elements;
    // The canvas holds objects of its own, restored from the stored ones.
    const shown: unknown[] = read.map((e) => ({ ...(e as object) }));
    s.setCanvas(fakeCanvas(shown));
    shown.push({ id: "new", version: 1, versionNonce: 9 });
    s.saveCurrentPage();
    const saved = findActivePage(s.getState())!.elements;
    expect(saved[0]).toBe(read[0]);
    expect(saved[1]).toBe(read[1]);
    expect(await s.flush()).toBe(true);
    expect(db.calls).toMatchObject([
      { cmd: "patch_page", args: { order: ["a", "b", "new"] } },
    ]);
    expect(
      JSON.parse((db.calls[0]!.args as { page: string }).page).elements,
    ).toEqual([{ id: "new", version: 1, versionNonce: 9 }]);
  });
});

describe("image files", () => {
  const image = (fileId: string) => ({
    id: `el-${fileId}`,
    type: "image",
    fileId,
    version: 1,
    versionNonce: 1,
  });
  const file = (id: string) => ({
    id,
    mimeType: "image/png",
    dataURL: `data:image/png;base64,${id}`,
    created: 5,
  });

  it("stores each file once, before the page that shows it", async () => {
    const canvas = fakeCanvas(
      [image("f1"), image("f1"), { id: "x" }],
      {},
      {
        f1: file("f1"),
        unused: file("unused"),
      },
    );
    const { s, db } = await onPageB2(canvas);
    s.saveCurrentPage();
    await s.flush();
    expect(db.commands()).toEqual(["put_file", "save_page"]);
    expect(db.calls[0]!.args).toEqual(file("f1"));

    db.calls.length = 0;
    s.handleNewPage();
    s.setCanvas(fakeCanvas([image("f1")], {}, { f1: file("f1") }));
    s.saveCurrentPage();
    await s.flush();
    expect(db.commands()).not.toContain("put_file");
  });

  it("has a page's files at hand before its canvas mounts", async () => {
    const stored = storedPage("p", { elements: [image("f1")] });
    const { s, db } = await started([storedChat("c", [stored])], {
      files: [file("f1")],
    });
    s.handleSelectChat("c");
    // The drawing is read first; the page counts as read only with its files.
    const shown = () => {
      const page = findActivePage(s.getState())!;
      return s.isPageRead(page.id) ? s.filesInMemory(page) : null;
    };
    expect(shown()).toBeNull();
    await settle();
    expect(shown()).toEqual([file("f1")]);
    expect(db.commands().filter((c) => c !== "save_chats")).toEqual([
      "load_page",
      "get_files",
    ]);

    // A page drawn on in this run gets its pasted file back after a switch.
    s.setCanvas(fakeCanvas([image("f2")], {}, { f2: file("f2") }));
    s.handleNewPage();
    s.handleSelectPage("p");
    expect(s.filesInMemory(findActivePage(s.getState())!)).toEqual([
      file("f2"),
    ]);
  });

  it("hands a page its files from the store, without asking twice", async () => {
    const page = storedPage("p", { elements: [image("f1"), image("gone")] });
    const { s, db } = await started([storedChat("c", [page])], {
      files: [file("f1")],
    });
    expect(await s.filesFor(page)).toEqual([file("f1")]);
    expect(await s.filesFor(page)).toEqual([file("f1")]);
    expect(db.calls).toEqual([
      { cmd: "get_files", args: { ids: ["f1", "gone"] } },
      { cmd: "get_files", args: { ids: ["gone"] } },
    ]);
  });
});

describe("selecting and deleting", () => {
  it.each([
    {
      name: "selecting a chat opens its oldest page, not the last one used",
      act: (s: ChatStore) => {
        s.handleSelectChat("a");
        s.handleSelectChat("b");
      },
      active: ["b", "b1"],
    },
    {
      name: "deleting the active chat opens the newest chat's oldest page",
      act: (s: ChatStore) => s.handleDeleteChat("b"),
      active: ["a", "a1"],
      chats: ["a"],
      deleted: ["delete_chat"],
    },
    {
      name: "deleting another chat keeps the selection",
      act: (s: ChatStore) => s.handleDeleteChat("a"),
      active: ["b", "b2"],
      chats: ["b"],
      deleted: ["delete_chat"],
    },
    {
      name: "deleting the active page opens the oldest remaining one",
      act: (s: ChatStore) => {
        s.handleNewPage();
        s.handleDeletePage(s.getState().activePageId);
      },
      active: ["b", "b1"],
      deleted: ["delete_page"],
    },
    {
      name: "deleting a chat's only page changes nothing",
      act: (s: ChatStore) => {
        s.handleSelectChat("a");
        s.handleDeletePage("a1");
      },
      active: ["a", "a1"],
    },
    {
      name: "selecting a page of another chat changes nothing",
      act: (s: ChatStore) => s.handleSelectPage("a1"),
      active: ["b", "b2"],
    },
  ])("$name", async ({ act, active, chats, deleted }) => {
    vi.useFakeTimers();
    const { s, db } = await onPageB2();
    const fresh = s.getState().chats[0]!.id;
    await s.handleDeleteChat(fresh);
    vi.advanceTimersByTime(UNDO_DELETE_MS);
    await s.flush();
    db.calls.length = 0;

    await act(s);
    await s.flush();

    expect(ids(s)).toEqual(active);
    const stored = db.active();
    expect([stored.chat, stored.page]).toEqual(active);
    const deletes = () => db.commands().filter((c) => c.startsWith("delete"));
    // The store deletes only once the undo window has passed.
    expect(deletes()).toEqual([]);
    vi.advanceTimersByTime(UNDO_DELETE_MS);
    await s.flush();
    expect(deletes()).toEqual(deleted ?? []);
    if (chats) {
      expect(s.getState().chats.map((c) => c.id)).toEqual(chats);
      expect(db.chats().map((c) => c.id)).toEqual(chats);
    }
  });

  it("never deletes the only chat", async () => {
    const { s, db } = await started([storedChat("a", [storedPage("a1")])]);
    const [newest, other] = s.getState().chats;
    await s.handleDeleteChat(other!.id);
    const only = s.getState();
    await s.flush();
    db.calls.length = 0;
    await s.handleDeleteChat(newest!.id);
    expect(s.getState()).toBe(only);
    await s.flush();
    expect(db.calls).toEqual([]);
  });

  it("does neither save nor write when the active chat or page is selected again", async () => {
    const { s, db } = await onPageB2(fakeCanvas([{ id: "unsaved" }]));
    s.handleSelectChat("b");
    s.handleSelectPage("b2");
    await s.flush();
    expect(db.calls).toEqual([]);
    expect(findActivePage(s.getState())!.elements).toEqual([]);
  });

  it("pins and renames within the active chat only, sending no drawing", async () => {
    const { s, db } = await onPageB2();
    s.handleTogglePin("b1");
    s.handleRenamePage("b1", "  Spaces kept ");
    s.handleTogglePin("a1");
    s.handleRenameChat("a", "Other chat");
    await s.flush();
    expect(db.commands()).toEqual(["save_chats"]);
    const [b, a] = db.chats();
    expect(b!.pages[0]).toMatchObject({
      isPinned: true,
      title: "  Spaces kept ",
    });
    expect(a).toMatchObject({
      title: "Other chat",
      pages: [{ isPinned: false }],
    });
  });

  it("new chats go in front and new pages at the end", async () => {
    const { s, db } = await onPageB2();
    s.handleNewPage();
    expect(
      findActiveChat(s.getState())!
        .pages.map((p) => p.id)
        .slice(0, 2),
    ).toEqual(["b1", "b2"]);
    expect(findActiveChat(s.getState())!.pages.at(-1)!.id).toBe(
      s.getState().activePageId,
    );
    s.handleNewChat();
    await s.flush();
    expect(s.getState().chats[0]!.id).toBe(s.getState().activeChatId);
    expect(db.chats()[0]!.id).toBe(s.getState().activeChatId);
    expect(db.active().chat).toBe(s.getState().activeChatId);
  });
});

describe("clearCurrentPage", () => {
  function answering(answer: boolean | Error) {
    return installFakeShell((m: InkveilMessage) => {
      if (m.cmd !== "shell:dialog.confirm") return null;
      if (answer instanceof Error) throw answer;
      return answer;
    });
  }

  async function drawnPage() {
    const canvas = fakeCanvas([{ id: "stroke" }], { scrollX: 9 });
    const { s, db } = await onPageB2(canvas);
    s.updateActivePageData((page) => ({
      ...page,
      nextAutoNumber: 5,
      isPinned: true,
    }));
    s.saveCurrentPage();
    await s.flush();
    return { s, db, canvas };
  }

  it("asks first, then empties the canvas and the page but keeps its numbering", async () => {
    const post = answering(true);
    const { s, db, canvas } = await drawnPage();
    await s.clearCurrentPage();
    expect(post).toHaveBeenCalledWith({
      cmd: "shell:dialog.confirm",
      args: expect.objectContaining({
        message: CLEAR_CANVAS_MESSAGE,
        title: "Clear Canvas",
        kind: "warning",
      }),
    });
    expect(CLEAR_CANVAS_MESSAGE).toBe(
      "Are you sure you want to clear the canvas? This cannot be undone.",
    );
    expect(canvas.updateScene).toHaveBeenCalledWith({ elements: [] });
    const cleared = { ...storedPage("b2"), nextAutoNumber: 5, isPinned: true };
    expect(findActivePage(s.getState())).toEqual(cleared);
    await s.flush();
    expect(storedB(db).pages[1]).toEqual(cleared);
  });

  it.each([
    ["declined", false],
    ["the dialog fails", new Error("Window not found")],
  ])("leaves the page when %s", async (_, answer) => {
    answering(answer);
    const { s, db, canvas } = await drawnPage();
    const before = s.getState();
    await s.clearCurrentPage();
    expect(s.getState()).toBe(before);
    expect(canvas.updateScene).not.toHaveBeenCalled();
    await s.flush();
    expect(storedB(db).pages[1]!.elements).toEqual([{ id: "stroke" }]);
  });

  it("clears the page active when the user answers", async () => {
    let answer!: (yes: boolean) => void;
    installFakeShell(
      () => new Promise<boolean>((resolve) => (answer = resolve)),
    );
    const { s } = await drawnPage();
    const clearing = s.clearCurrentPage();
    s.handleSelectPage("b1");
    answer(true);
    await clearing;
    const [b1, b2] = findActiveChat(s.getState())!.pages;
    expect(b1!.elements).toEqual([]);
    expect(b2!.elements).toEqual([{ id: "stroke" }]);
  });
});
