import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { InkveilMessage } from "../../bridge/globals";
import { installFakeShell, removeFakeShell } from "../../bridge/test-support";
import {
  CLEAR_CANVAS_MESSAGE,
  ChatStore,
  findActiveChat,
  findActivePage,
} from "./chat-store";
import { formatTitleTime } from "./records";
import {
  fakeCanvas,
  fillStorage,
  storedChat,
  storedChats,
  storedPage,
} from "./test-support";

let errors: ReturnType<typeof vi.spyOn>;
let warnings: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
  warnings = vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  removeFakeShell();
});

function store(chats?: unknown): ChatStore {
  if (chats !== undefined) {
    localStorage.setItem(
      "excalidraw_chats",
      typeof chats === "string" ? chats : JSON.stringify(chats),
    );
  }
  const s = new ChatStore();
  s.start();
  return s;
}

/** Two stored chats, newest first: b (pages b1, b2) and a (page a1). */
function twoChats() {
  return [
    storedChat("b", [storedPage("b1"), storedPage("b2")]),
    storedChat("a", [storedPage("a1")]),
  ];
}

/** A started store showing stored chat b's page b2 on a canvas. */
function onPageB2(canvas = fakeCanvas()) {
  const s = store(twoChats());
  s.handleSelectChat("b");
  s.handleSelectPage("b2");
  s.setCanvas(canvas);
  return s;
}

const ids = (s: ChatStore) => [
  s.getState().activeChatId,
  s.getState().activePageId,
];

describe("start-up", () => {
  it("lists two fresh chats on a first start and writes nothing", () => {
    vi.useFakeTimers({ now: new Date(2025, 2, 5, 15, 7) });
    const s = store();
    const { chats } = s.getState();
    expect(chats).toHaveLength(2);
    expect(ids(s)).toEqual([chats[0]!.id, chats[0]!.pages[0]!.id]);
    for (const chat of chats) {
      expect(chat.id).toMatch(/^chat_\d+_[0-9a-z]{0,9}$/);
      expect(chat.title).toBe(`Chat ${formatTitleTime(Date.now())}`);
      expect(chat.timestamp).toBe(Date.now());
      expect(chat.pages).toEqual([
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
    }
    expect(formatTitleTime(Date.now())).toMatch(/^Mar 5, 3:07\sPM$/);
    expect(localStorage.length).toBe(0);
  });

  it("puts one fresh chat in front of the stored ones, ignoring the stored selection", () => {
    localStorage.setItem("excalidraw_active_chat", "a");
    localStorage.setItem("excalidraw_active_page", "a1");
    const s = store(twoChats());
    const { chats } = s.getState();
    expect(chats.map((c) => c.id)).toEqual([chats[0]!.id, "b", "a"]);
    expect(chats[0]!.id).toMatch(/^chat_/);
    expect(ids(s)).toEqual([chats[0]!.id, chats[0]!.pages[0]!.id]);
    expect(storedChats().map((c) => c.id)).toEqual(["b", "a"]);
  });

  it("reads stored pages without nextAutoNumber as 1", () => {
    const { nextAutoNumber: _, ...page } = storedPage("a1");
    const s = store([
      {
        ...storedChat("a", []),
        pages: [page, storedPage("a2", { nextAutoNumber: 7 })],
      },
    ]);
    const pages = s.getState().chats[1]!.pages;
    expect(pages.map((p) => p.nextAutoNumber)).toEqual([1, 7]);
  });
});

describe("an unreadable stored list", () => {
  it.each([
    ["invalid JSON", "[{not json"],
    ["a chat without pages", '[{"id":"c","title":"t","timestamp":1}]'],
    ["not a list", '{"id":"c"}'],
    ["a page that is not an object", '[{"id":"c","pages":[42]}]'],
  ])(
    "(%s) starts with two fresh chats and is kept aside at the first write",
    (_, text) => {
      const s = store(text);
      expect(errors).toHaveBeenCalledWith(
        "Failed to load chats:",
        expect.any(Error),
      );
      expect(s.getState().chats).toHaveLength(2);
      expect(localStorage.getItem("excalidraw_chats")).toBe(text);

      s.handleRenameChat(s.getState().activeChatId, "Renamed");
      expect(localStorage.getItem("excalidraw_chats_unreadable_backup")).toBe(
        text,
      );
      expect(storedChats()[0]!.title).toBe("Renamed");
      expect(warnings).toHaveBeenCalledWith(
        'Unreadable stored chats were kept under "excalidraw_chats_unreadable_backup".',
      );
    },
  );

  it("does not overwrite an earlier backup, nor repeat an identical one", () => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    localStorage.setItem("excalidraw_chats_unreadable_backup", "older");
    const s = store("{broken");
    s.handleNewChat();
    s.handleNewChat();
    expect(localStorage.getItem("excalidraw_chats_unreadable_backup")).toBe(
      "older",
    );
    expect(
      localStorage.getItem("excalidraw_chats_unreadable_backup_1700000000000"),
    ).toBe("{broken");

    localStorage.setItem("excalidraw_chats", "{broken");
    localStorage.setItem("excalidraw_chats_unreadable_backup", "{broken");
    const again = store();
    again.handleNewChat();
    const backups = Object.keys(localStorage).filter((k) =>
      k.includes("backup"),
    );
    expect(backups).toHaveLength(2);
  });

  it("is not overwritten when it cannot be kept aside", () => {
    const unreadable = `[{"id":"c","pages":[${"9".repeat(200)}`;
    const s = store(unreadable);
    fillStorage();
    s.handleRenameChat(s.getState().activeChatId, "Renamed");
    expect(localStorage.getItem("excalidraw_chats")).toBe(unreadable);
    expect(errors).toHaveBeenLastCalledWith(
      "Failed to save chats:",
      expect.objectContaining({
        message: expect.stringMatching(/could not be kept aside/),
      }),
    );
    expect(s.getState().chats[0]!.title).toBe("Renamed");
  });
});

describe("saving", () => {
  it("copies the canvas into the active page, without collaborators, keeping the rest", () => {
    const canvas = fakeCanvas([{ id: "stroke" }], {
      scrollX: 3,
      theme: "light",
    });
    const s = onPageB2(canvas);
    s.saveCurrentPage();
    const page = findActivePage(s.getState())!;
    expect(page).toEqual({
      ...storedPage("b2"),
      elements: [{ id: "stroke" }],
      appState: { scrollX: 3, theme: "light" },
    });
    expect(storedChats()).toEqual(s.getState().chats);
  });

  it("keeps what was drawn on the page being left when switching or creating", () => {
    const s = onPageB2(fakeCanvas([{ id: "on-b2" }]));
    s.handleNewPage();
    s.setCanvas(fakeCanvas([{ id: "on-new-page" }]));
    s.handleNewChat();
    s.setCanvas(fakeCanvas([{ id: "on-new-chat" }]));
    s.handleSelectChat("b");

    const chats = storedChats();
    const b = chats.find((c) => c.id === "b")!;
    expect(b.pages.map((p) => p.elements)).toEqual([
      [],
      [{ id: "on-b2" }],
      [{ id: "on-new-page" }],
    ]);
    expect(chats[0]!.pages[0]!.elements).toEqual([{ id: "on-new-chat" }]);
    expect(ids(s)).toEqual(["b", "b1"]);
    s.handleSelectPage("b2");
    expect(findActivePage(s.getState())!.elements).toEqual([{ id: "on-b2" }]);
  });

  it("never writes a canvas into a page it was not mounted for", () => {
    const s = onPageB2(fakeCanvas([{ id: "on-b2" }]));
    s.handleSelectPage("b1");
    expect(s.getState().canvas).toBeNull();
    s.saveCurrentPage();
    expect(findActivePage(s.getState())!.elements).toEqual([]);
  });

  it("logs a full storage and keeps the change in memory", () => {
    const s = onPageB2(fakeCanvas([{ id: "stroke" }]));
    const before = localStorage.getItem("excalidraw_chats");
    fillStorage();
    s.handleRenamePage("b2", "Kept in memory");
    s.saveCurrentPage();
    expect(errors).toHaveBeenCalledWith(
      "Failed to save chats:",
      expect.any(DOMException),
    );
    expect(errors.mock.calls[0][1].name).toBe("QuotaExceededError");
    expect(findActivePage(s.getState())).toMatchObject({
      title: "Kept in memory",
      elements: [{ id: "stroke" }],
    });
    expect(localStorage.getItem("excalidraw_chats")).toBe(before);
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
      written: ["b", "b1"],
    },
    {
      name: "deleting the active chat opens the newest chat's oldest page",
      act: (s: ChatStore) => s.handleDeleteChat("b"),
      active: ["a", "a1"],
      written: ["a", "a1"],
      chats: ["a"],
    },
    {
      name: "deleting another chat keeps the selection",
      act: (s: ChatStore) => s.handleDeleteChat("a"),
      active: ["b", "b2"],
      chats: ["b"],
    },
    {
      name: "deleting the active page opens the oldest remaining one",
      act: (s: ChatStore) => {
        s.handleNewPage();
        s.handleDeletePage(s.getState().activePageId);
      },
      active: ["b", "b1"],
      written: [null, "b1"],
    },
    {
      name: "deleting a chat's only page changes nothing",
      act: (s: ChatStore) => {
        s.handleSelectChat("a");
        s.handleDeletePage("a1");
      },
      active: ["a", "a1"],
      written: ["a", "a1"],
    },
    {
      name: "selecting a page of another chat changes nothing",
      act: (s: ChatStore) => s.handleSelectPage("a1"),
      active: ["b", "b2"],
    },
  ])("$name", ({ act, active, written, chats }) => {
    const s = onPageB2();
    const fresh = s.getState().chats[0]!.id;
    s.handleDeleteChat(fresh);
    localStorage.removeItem("excalidraw_active_chat");
    localStorage.removeItem("excalidraw_active_page");

    act(s);

    expect(ids(s)).toEqual(active);
    expect([
      localStorage.getItem("excalidraw_active_chat"),
      localStorage.getItem("excalidraw_active_page"),
    ]).toEqual(written ?? [null, null]);
    if (chats) {
      expect(s.getState().chats.map((c) => c.id)).toEqual(chats);
      expect(storedChats().map((c) => c.id)).toEqual(chats);
    }
  });

  it("never deletes the only chat", () => {
    const s = store();
    const [newest, other] = s.getState().chats;
    s.handleDeleteChat(other!.id);
    const only = s.getState();
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    s.handleDeleteChat(newest!.id);
    expect(s.getState()).toBe(only);
    expect(setItem).not.toHaveBeenCalled();
  });

  it("does neither save nor write when the active chat or page is selected again", () => {
    const s = onPageB2(fakeCanvas([{ id: "unsaved" }]));
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    s.handleSelectChat("b");
    s.handleSelectPage("b2");
    expect(setItem).not.toHaveBeenCalled();
    expect(findActivePage(s.getState())!.elements).toEqual([]);
  });

  it("pins and renames within the active chat only", () => {
    const s = onPageB2();
    s.handleTogglePin("b1");
    s.handleRenamePage("b1", "  Spaces kept ");
    s.handleTogglePin("a1");
    s.handleRenameChat("a", "Other chat");
    const [, b, a] = storedChats();
    expect(b!.pages[0]).toMatchObject({
      isPinned: true,
      title: "  Spaces kept ",
    });
    expect(a).toMatchObject({
      title: "Other chat",
      pages: [{ isPinned: false }],
    });
  });

  it("new chats go in front and new pages at the end", () => {
    const s = onPageB2();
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
    expect(s.getState().chats[0]!.id).toBe(s.getState().activeChatId);
    expect(storedChats()[0]!.id).toBe(s.getState().activeChatId);
    expect(localStorage.getItem("excalidraw_active_chat")).toBe(
      s.getState().activeChatId,
    );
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

  function drawnPage() {
    const canvas = fakeCanvas([{ id: "stroke" }], { scrollX: 9 });
    const s = onPageB2(canvas);
    s.updateActivePageData((page) => ({
      ...page,
      nextAutoNumber: 5,
      isPinned: true,
    }));
    s.saveCurrentPage();
    return { s, canvas };
  }

  it("asks first, then empties the canvas and the page but keeps its numbering", async () => {
    const post = answering(true);
    const { s, canvas } = drawnPage();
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
    expect(storedChats()[1]!.pages[1]).toEqual(cleared);
  });

  it.each([
    ["declined", false],
    ["the dialog fails", new Error("Window not found")],
  ])("leaves the page when %s", async (_, answer) => {
    answering(answer);
    const { s, canvas } = drawnPage();
    const before = s.getState();
    await s.clearCurrentPage();
    expect(s.getState()).toBe(before);
    expect(canvas.updateScene).not.toHaveBeenCalled();
    expect(storedChats()[1]!.pages[1]!.elements).toEqual([{ id: "stroke" }]);
  });

  it("clears the page active when the user answers", async () => {
    let answer!: (yes: boolean) => void;
    installFakeShell(
      () => new Promise<boolean>((resolve) => (answer = resolve)),
    );
    const { s } = drawnPage();
    const clearing = s.clearCurrentPage();
    s.handleSelectPage("b1");
    answer(true);
    await clearing;
    const [b1, b2] = findActiveChat(s.getState())!.pages;
    expect(b1!.elements).toEqual([]);
    expect(b2!.elements).toEqual([{ id: "stroke" }]);
  });
});
