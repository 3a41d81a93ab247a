// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ChatStore } from "./chat-store";
import type { Chat } from "./records";
import { fakeStore, settle, storedChat, storedPage } from "./test-support";

const legacyPages = [
  {
    id: "p1",
    title: "One",
    timestamp: 5,
    isPinned: true,
    elements: [{ id: "e1" }],
    appState: { zoom: { value: 2 } },
  },
  {
    id: "p2",
    title: "Two",
    timestamp: 6,
    isPinned: false,
    elements: [],
    appState: {},
    nextAutoNumber: 4,
  },
];

function seed(entries: Record<string, unknown>) {
  for (const [key, value] of Object.entries(entries)) {
    localStorage.setItem(
      key,
      typeof value === "string" ? value : JSON.stringify(value),
    );
  }
}

/** Everything in local storage, to show it is left exactly as it was. */
function localEntries() {
  return Object.fromEntries(
    Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)]),
  );
}

/** Chats as [title, [page id or title, nextAutoNumber, element count]…]. */
function outline(chats: Chat[]) {
  return chats.map((chat) => [
    chat.title,
    chat.pages.map((page) => [
      page.id.startsWith("page_") ? page.title : page.id,
      page.nextAutoNumber,
      page.elements.length,
    ]),
  ]);
}

/** Starts a store on a workspace store that has not imported yet. */
async function firstStart() {
  const db = fakeStore({ imported: false });
  const s = new ChatStore(db.backend);
  await s.start();
  await s.flush();
  const imports = db.calls.filter((c) => c.cmd === "import_workspace");
  return { s, db, imports };
}

let errors: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  localStorage.clear();
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("the one-time import of the page's own storage", () => {
  it.each([
    {
      name: "current format, with its active ids",
      stored: {
        excalidraw_chats: [
          storedChat("c1", [
            storedPage("q1"),
            storedPage("q2", { isPinned: true }),
          ]),
          storedChat("c2", [storedPage("r1", { nextAutoNumber: 3 })]),
        ],
        excalidraw_active_chat: "c2",
        excalidraw_active_page: "r1",
      },
      chats: [
        [
          "Chat c1",
          [
            ["q1", 1, 0],
            ["q2", 1, 0],
          ],
        ],
        ["Chat c2", [["r1", 3, 0]]],
      ],
      activeChat: "c2",
      activePage: "r1",
    },
    {
      name: "current format, no active ids stored",
      stored: { excalidraw_chats: [storedChat("c1", [storedPage("q1")])] },
      chats: [["Chat c1", [["q1", 1, 0]]]],
      activeChat: "c1",
      activePage: "q1",
    },
    {
      name: "pages format, with its active page",
      stored: { excalidraw_pages: legacyPages, excalidraw_active_page: "p2" },
      chats: [
        [
          "Migrated Chat",
          [
            ["p1", 1, 1],
            ["p2", 4, 0],
          ],
        ],
      ],
      activePage: "p2",
    },
    {
      name: "pages format, no active page stored",
      stored: { excalidraw_pages: legacyPages },
      chats: [
        [
          "Migrated Chat",
          [
            ["p1", 1, 1],
            ["p2", 4, 0],
          ],
        ],
      ],
      activePage: "p1",
    },
    {
      name: "single drawing",
      stored: {
        excalidrawState: { scrollX: 10 },
        excalidrawElements: [{ id: "a" }, { id: "b" }],
      },
      chats: [["Migrated Chat", [["Migrated Drawing", 1, 2]]]],
      activePage: "new",
    },
    {
      name: "single drawing, elements only",
      stored: { excalidrawElements: [{ id: "a" }] },
      chats: [["Migrated Chat", [["Migrated Drawing", 1, 1]]]],
      activePage: "new",
    },
    {
      name: "empty pages list stays; the single drawing is migrated",
      stored: { excalidraw_pages: [], excalidrawState: { scrollX: 1 } },
      chats: [["Migrated Chat", [["Migrated Drawing", 1, 0]]]],
      activePage: "new",
    },
    {
      name: "chats stored beside legacy pages are kept behind the migrated chat",
      stored: {
        excalidraw_pages: legacyPages,
        excalidraw_chats: [storedChat("c1", [storedPage("q1")])],
      },
      chats: [
        [
          "Migrated Chat",
          [
            ["p1", 1, 1],
            ["p2", 4, 0],
          ],
        ],
        ["Chat c1", [["q1", 1, 0]]],
      ],
      activePage: "p1",
    },
  ])("$name", async ({ stored, chats, activePage, ...expected }) => {
    seed(stored);
    const before = localEntries();
    const { s, db, imports } = await firstStart();

    expect(imports).toHaveLength(1);
    expect(outline(db.chats())).toEqual(chats);
    const first = db.chats()[0]!;
    const activeChat =
      "activeChat" in expected ? expected.activeChat : first.id;
    expect(db.active()).toEqual({
      chat: activeChat,
      page: activePage === "new" ? first.pages[0]!.id : activePage,
    });
    // Shown behind this start's fresh chat, and kept in local storage as they were.
    expect(s.getState().chats.slice(1)).toEqual(db.chats());
    expect(localEntries()).toEqual(before);
    expect(errors).not.toHaveBeenCalled();
  });

  it("keeps the single drawing's state and elements as stored", async () => {
    seed({
      excalidrawState: { scrollX: 10, theme: "light" },
      excalidrawElements: [{ id: "a", x: 3 }],
    });
    const { db } = await firstStart();
    const page = db.chats()[0]!.pages[0]!;
    expect(page.appState).toEqual({ scrollX: 10, theme: "light" });
    expect(page.elements).toEqual([{ id: "a", x: 3 }]);
    expect(page.isPinned).toBe(false);
  });

  it("imports an empty list when there is nothing, and only once", async () => {
    const { db, imports } = await firstStart();
    expect(imports).toEqual([
      {
        cmd: "import_workspace",
        args: { chats: [], activeChatId: "", activePageId: "" },
      },
    ]);
    expect(db.isImported()).toBe(true);
    expect(localStorage.length).toBe(0);

    db.calls.length = 0;
    await new ChatStore(db.backend).start();
    await settle();
    expect(db.commands()).toEqual(["load_workspace"]);
  });

  it.each([
    ["excalidraw_chats", "[{not json", "Failed to load chats:"],
    [
      "excalidraw_chats",
      '[{"id":"c","title":"t","timestamp":1}]',
      "Failed to load chats:",
    ],
    ["excalidraw_chats", '{"id":"c"}', "Failed to load chats:"],
    ["excalidraw_chats", '[{"id":"c","pages":[42]}]', "Failed to load chats:"],
    ["excalidraw_pages", "[{broken", "Failed to migrate legacy data:"],
    ["excalidraw_pages", '{"not":"a list"}', "Failed to migrate legacy data:"],
    ["excalidrawState", "{broken", "Failed to migrate legacy data:"],
    ["excalidrawElements", '"not a list"', "Failed to migrate legacy data:"],
  ])(
    "keeps unreadable %s (%s) where it is and logs it",
    async (key, text, log) => {
      localStorage.setItem(key, text);
      const { db, imports } = await firstStart();
      expect(imports).toHaveLength(1);
      expect(db.chats()).toEqual([]);
      expect(localStorage.getItem(key)).toBe(text);
      expect(localStorage.length).toBe(1);
      expect(errors).toHaveBeenCalledWith(log, expect.any(Error));
    },
  );

  it("keeps the chats to import in memory and retries when the import fails", async () => {
    seed({ excalidraw_chats: [storedChat("c1", [storedPage("q1")])] });
    const db = fakeStore({ imported: false });
    db.state.failing = "disk I/O error";
    const s = new ChatStore(db.backend);
    await s.start();
    expect(await s.flush()).toBe(false);
    expect(s.getState().saveError).toBe("disk I/O error");
    expect(
      s
        .getState()
        .chats.map((c) => c.id)
        .slice(1),
    ).toEqual(["c1"]);
    db.state.failing = null;
    expect(await s.flush()).toBe(true);
    expect(db.chats().map((c) => c.id)).toEqual(["c1"]);
    expect(s.getState().saveError).toBeNull();
  });
});
