import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ChatPersistence } from "./chat-persistence";
import { migrateLegacyData } from "./migrate-legacy";
import { storedChat, storedChats, storedPage } from "./test-support";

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

/** Chats as [title, [page id or title, nextAutoNumber, element count]…]. */
function outline(chats: ReturnType<typeof storedChats>) {
  return chats.map((chat) => [
    chat.title,
    chat.pages.map((page) => [
      page.id.startsWith("page_") ? page.title : page.id,
      page.nextAutoNumber,
      page.elements.length,
    ]),
  ]);
}

let errors: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  localStorage.clear();
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("migrateLegacyData", () => {
  it.each([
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
      left: [],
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
      left: [],
    },
    {
      name: "single drawing",
      stored: {
        excalidrawState: { scrollX: 10 },
        excalidrawElements: [{ id: "a" }, { id: "b" }],
      },
      chats: [["Migrated Chat", [["Migrated Drawing", 1, 2]]]],
      activePage: "new",
      left: [],
    },
    {
      name: "single drawing, elements only",
      stored: { excalidrawElements: [{ id: "a" }] },
      chats: [["Migrated Chat", [["Migrated Drawing", 1, 1]]]],
      activePage: "new",
      left: [],
    },
    {
      name: "empty pages list stays; the single drawing is migrated",
      stored: { excalidraw_pages: [], excalidrawState: { scrollX: 1 } },
      chats: [["Migrated Chat", [["Migrated Drawing", 1, 0]]]],
      activePage: "new",
      left: ["excalidraw_pages"],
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
      left: [],
    },
  ])("$name", ({ stored, chats, activePage, left }) => {
    seed(stored);
    const result = migrateLegacyData(new ChatPersistence())!;

    expect(outline(result.chats)).toEqual(chats);
    expect(storedChats()).toEqual(result.chats);
    const migrated = result.chats[0]!;
    expect(result.activeChatId).toBe(migrated.id);
    expect(localStorage.getItem("excalidraw_active_chat")).toBe(migrated.id);
    const expectedPage =
      activePage === "new" ? migrated.pages[0]!.id : activePage;
    expect(result.activePageId).toBe(expectedPage);
    expect(localStorage.getItem("excalidraw_active_page")).toBe(expectedPage);
    for (const key of [
      "excalidraw_pages",
      "excalidrawState",
      "excalidrawElements",
    ]) {
      expect(localStorage.getItem(key) !== null, key).toBe(
        (left as string[]).includes(key),
      );
    }
    expect(errors).not.toHaveBeenCalled();
  });

  it("keeps the single drawing's state and elements as stored", () => {
    seed({
      excalidrawState: { scrollX: 10, theme: "light" },
      excalidrawElements: [{ id: "a", x: 3 }],
    });
    const page = migrateLegacyData(new ChatPersistence())!.chats[0]!.pages[0]!;
    expect(page.appState).toEqual({ scrollX: 10, theme: "light" });
    expect(page.elements).toEqual([{ id: "a", x: 3 }]);
    expect(page.isPinned).toBe(false);
  });

  it("finds nothing to migrate on empty storage", () => {
    expect(migrateLegacyData(new ChatPersistence())).toBeNull();
    expect(localStorage.length).toBe(0);
  });

  it.each([
    ["excalidraw_pages", "[{broken"],
    ["excalidraw_pages", '{"not":"a list"}'],
    ["excalidrawState", "{broken"],
    ["excalidrawElements", '"not a list"'],
  ])("leaves unreadable %s in place and logs it", (key, text) => {
    localStorage.setItem(key, text);
    expect(migrateLegacyData(new ChatPersistence())).toBeNull();
    expect(localStorage.getItem(key)).toBe(text);
    expect(localStorage.getItem("excalidraw_chats")).toBeNull();
    expect(errors).toHaveBeenCalledWith(
      "Failed to migrate legacy data:",
      expect.any(Error),
    );
  });
});
