// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { InkveilMessage } from "../../bridge/globals";
import { installFakeShell, removeFakeShell } from "../../bridge/test-support";
import { ChatStore, deleteChatMessage, findActivePage } from "./chat-store";
import {
  UNDO_DELETE_MS,
  putBack,
  takeChat,
  undoDeleteMs,
  withPending,
  type PendingDelete,
} from "./pending-deletes";
import type { Chat } from "./records";
import {
  fakeCanvas,
  fakeStore,
  settle,
  storedChat,
  storedPage,
} from "./test-support";

const STROKE = { id: "s1", type: "freedraw", version: 2, versionNonce: 7 };

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  removeFakeShell();
  delete window.__inkveilUndoDeleteMs;
});

/** Answers every confirm with `answer`; the mock sees each message. */
function answering(answer: boolean) {
  return installFakeShell((m: InkveilMessage) =>
    m.cmd === "shell:dialog.confirm" ? answer : null,
  );
}

const asked = (post: ReturnType<typeof answering>) =>
  post.mock.calls.filter(([m]) => m.cmd === "shell:dialog.confirm");

/** Stored chats c (drawn on), b (b1 drawn on, b2) and a; b's page b2 open on a canvas. */
async function onPageB2(canvas = fakeCanvas()) {
  const db = fakeStore({
    chats: [
      storedChat("c", [storedPage("c1", { elements: [STROKE] })]),
      storedChat("b", [
        storedPage("b1", { elements: [STROKE] }),
        storedPage("b2"),
      ]),
      storedChat("a", [storedPage("a1")]),
    ],
  });
  const s = new ChatStore(db.backend);
  await s.start();
  await settle();
  s.handleSelectChat("b");
  s.handleSelectPage("b2");
  await settle();
  s.setCanvas(canvas);
  await s.flush();
  db.calls.length = 0;
  return { s, db };
}

const chatIds = (chats: readonly Chat[]) => chats.map((c) => c.id);
const pageIds = (chats: readonly Chat[], id: string) =>
  chats.find((c) => c.id === id)?.pages.map((p) => p.id);
const active = (s: ChatStore) => [
  s.getState().activeChatId,
  s.getState().activePageId,
];
const deletes = (db: ReturnType<typeof fakeStore>) =>
  db.calls.filter((c) => c.cmd.startsWith("delete"));

describe("deleting with undo", () => {
  it("asks before a chat with drawings goes; the store keeps it in place until Undo brings it all back", async () => {
    const post = answering(true);
    const canvas = fakeCanvas([{ ...STROKE, id: "s2" }]);
    const { s, db } = await onPageB2(canvas);
    const before = chatIds(s.getState().chats);
    const stored = chatIds(db.chats());

    await s.handleDeleteChat("b");
    expect(asked(post)).toEqual([
      [
        {
          cmd: "shell:dialog.confirm",
          args: expect.objectContaining({
            message: deleteChatMessage("Chat b"),
            title: "Delete Chat",
            kind: "warning",
          }),
        },
      ],
    ]);
    expect(chatIds(s.getState().chats)).not.toContain("b");
    expect(s.getState().lastDeleted).toEqual({
      id: "b",
      kind: "chat",
      title: "Chat b",
    });
    // Other changes meanwhile write the list: the store keeps b where it was,
    // with what was drawn on the open page just before the delete.
    s.handleRenameChat("a", "Renamed");
    s.handleNewChat();
    await s.flush();
    expect(chatIds(db.chats()).filter((id) => stored.includes(id))).toEqual(
      stored,
    );
    const storedB = db.chats().find((c) => c.id === "b")!;
    expect(storedB.pages.map((p) => p.elements.length)).toEqual([1, 1]);
    expect(deletes(db)).toEqual([]);

    s.undoDelete();
    const chats = s.getState().chats;
    expect(chatIds(chats).slice(1)).toEqual(before);
    expect(pageIds(chats, "b")).toEqual(["b1", "b2"]);
    expect(active(s)).toEqual(["b", "b2"]);
    expect(findActivePage(s.getState())!.elements).toEqual([
      { ...STROKE, id: "s2" },
    ]);
    expect(s.getState().lastDeleted).toBeNull();
    vi.advanceTimersByTime(UNDO_DELETE_MS * 2);
    await s.flush();
    expect(deletes(db)).toEqual([]);
    expect(db.active()).toEqual({ chat: "b", page: "b2" });
  });

  it("deletes an empty chat without asking, for good once the window has passed", async () => {
    const post = answering(true);
    const { s, db } = await onPageB2();
    await s.handleDeleteChat("a");
    expect(asked(post)).toEqual([]);
    expect(active(s)).toEqual(["b", "b2"]);

    vi.advanceTimersByTime(UNDO_DELETE_MS - 1);
    await s.flush();
    expect(chatIds(db.chats())).toContain("a");
    vi.advanceTimersByTime(1);
    await s.flush();
    expect(deletes(db)).toEqual([{ cmd: "delete_chat", args: { id: "a" } }]);
    expect(chatIds(db.chats())).not.toContain("a");
    expect(s.getState().lastDeleted).toBeNull();
    s.undoDelete();
    expect(chatIds(s.getState().chats)).not.toContain("a");
  });

  it.each([
    ["declined", false],
    ["the dialog fails", new Error("Window not found")],
  ])(
    "keeps a chat whose unopened page holds a drawing when %s",
    async (_, answer) => {
      const post = installFakeShell((m: InkveilMessage) => {
        if (m.cmd !== "shell:dialog.confirm") return null;
        if (answer instanceof Error) throw answer;
        return answer;
      });
      const { s, db } = await onPageB2();
      const before = s.getState();

      // c1 was never opened: the store is asked whether it holds a drawing.
      await s.handleDeleteChat("c");
      expect(
        post.mock.calls.filter(([m]) => m.cmd === "shell:dialog.confirm"),
      ).toHaveLength(1);
      expect(s.getState()).toBe(before);
      vi.advanceTimersByTime(UNDO_DELETE_MS);
      await s.flush();
      expect(db.commands()).toEqual(["load_page"]);
    },
  );

  it("brings back the latest delete first; each earlier one completes on its own time", async () => {
    answering(true);
    const { s, db } = await onPageB2();
    s.handleDeletePage("b2");
    expect(active(s)).toEqual(["b", "b1"]);
    vi.advanceTimersByTime(4000);
    await s.handleDeleteChat("a");
    expect(s.getState().lastDeleted).toMatchObject({ id: "a" });

    s.undoDelete();
    expect(s.getState().lastDeleted).toMatchObject({ id: "b2", kind: "page" });
    expect(chatIds(s.getState().chats)).toContain("a");
    vi.advanceTimersByTime(UNDO_DELETE_MS - 4000);
    await s.flush();
    expect(deletes(db)).toEqual([{ cmd: "delete_page", args: { id: "b2" } }]);
    expect(pageIds(db.chats(), "b")).toEqual(["b1"]);
    expect(s.getState().lastDeleted).toBeNull();
    vi.advanceTimersByTime(UNDO_DELETE_MS);
    await s.flush();
    expect(deletes(db)).toHaveLength(1);
  });

  it("puts a page back among its neighbours and opens it again if it was open", async () => {
    const { s, db } = await onPageB2();
    s.handleNewPage();
    const added = s.getState().activePageId;
    s.handleSelectPage("b2");
    s.handleDeletePage("b2");
    s.handleDeletePage("b1");
    expect(pageIds(s.getState().chats, "b")).toEqual([added]);
    await s.flush();
    expect(pageIds(db.chats(), "b")).toEqual(["b1", "b2", added]);

    s.undoDelete();
    s.undoDelete();
    expect(pageIds(s.getState().chats, "b")).toEqual(["b1", "b2", added]);
    expect(active(s)).toEqual(["b", "b2"]);
  });

  it("reads a page again after Undo when it was deleted while being read", async () => {
    const { s } = await onPageB2();
    s.handleSelectPage("b1");
    s.handleDeletePage("b1");
    await settle();
    s.undoDelete();
    expect(active(s)).toEqual(["b", "b1"]);
    await settle();
    expect(findActivePage(s.getState())!.elements).toEqual([STROKE]);
  });
});

describe("the place of a hidden item", () => {
  const chat = (id: string) => storedChat(id, [storedPage(`${id}1`)]);
  const listed = (...ids: string[]) => ({
    chats: ids.map(chat),
    activeChatId: "",
    activePageId: "",
  });

  /** Deletes `ids` in turn from `list`; answers what is left and the pending deletes. */
  function deleteInTurn(list: string[], ids: string[]) {
    let state = listed(...list);
    const pending: PendingDelete[] = [];
    for (const id of ids) {
      const taken = takeChat(state, id)!;
      pending.push(taken.entry);
      state = { ...state, chats: taken.chats };
    }
    return { state, pending };
  }

  it.each([
    {
      name: "deletes in a row go back in order",
      deleted: ["B", "C"],
      then: (cs: Chat[]) => cs,
      kept: ["A", "B", "C", "D"],
    },
    {
      name: "an item added since stays where it was added",
      deleted: ["B", "C"],
      then: (cs: Chat[]) => [chat("N"), ...cs],
      kept: ["N", "A", "B", "C", "D"],
    },
    {
      name: "with both neighbours gone for good, the index",
      deleted: ["C"],
      then: (cs: Chat[]) => cs.filter((c) => c.id !== "B" && c.id !== "D"),
      kept: ["A", "C"],
    },
    {
      name: "the first stays first",
      deleted: ["A"],
      then: (cs: Chat[]) => cs.filter((c) => c.id !== "B"),
      kept: ["A", "C", "D"],
    },
  ])("$name", ({ deleted, then, kept }) => {
    const { state, pending } = deleteInTurn(["A", "B", "C", "D"], deleted);
    const now = { ...state, chats: then(state.chats) };
    expect(chatIds(withPending(now, pending).chats)).toEqual(kept);
  });

  it("undoing the latest then leaves the earlier one's place intact", () => {
    const { state, pending } = deleteInTurn(["A", "B", "C", "D"], ["B", "C"]);
    const chats = putBack(state.chats, pending.pop()!);
    expect(chatIds(chats)).toEqual(["A", "C", "D"]);
    expect(chatIds(withPending({ ...state, chats }, pending).chats)).toEqual([
      "A",
      "B",
      "C",
      "D",
    ]);
  });

  it.each([
    [undefined, UNDO_DELETE_MS],
    [1500, 1500],
    [50, UNDO_DELETE_MS],
    ["1500", UNDO_DELETE_MS],
    [Number.NaN, UNDO_DELETE_MS],
  ])("a window of %s gives %s ms", (override, ms) => {
    window.__inkveilUndoDeleteMs = override;
    expect(undoDeleteMs()).toBe(ms);
  });
});
