import type { Chat, Page } from "./records";
import type { StoredChats } from "./stored-chats";

/** How long a deleted chat or page can be brought back. */
export const UNDO_DELETE_MS = 10_000;

declare global {
  interface Window {
    /** Tests shorten the undo window through this; the app never sets it. */
    __inkveilUndoDeleteMs?: unknown;
  }
}

/** The undo window: the default unless a test has set a sane length. */
export function undoDeleteMs(): number {
  const override =
    typeof window === "undefined" ? undefined : window.__inkveilUndoDeleteMs;
  return typeof override === "number" &&
    Number.isFinite(override) &&
    override >= 100 &&
    override <= 600_000
    ? override
    : UNDO_DELETE_MS;
}

/**
 * Where an item stood: its neighbours when it was taken out, and its index in
 * case neither is there any more. Neighbours keep the place while other items
 * come and go.
 */
interface Place {
  after: string | null;
  before: string | null;
  index: number;
}

interface ActivePair {
  chatId: string;
  pageId: string;
}

interface Pending {
  id: string;
  title: string;
  place: Place;
  /** What was active when the deleted item was; null when it was not. */
  active: ActivePair | null;
}

export type PendingDelete =
  | (Pending & { kind: "chat"; chat: Chat })
  | (Pending & { kind: "page"; chatId: string; page: Page });

/** What the undo note names. */
export interface DeletedItem {
  id: string;
  kind: "chat" | "page";
  title: string;
}

export function deletedItem(
  entry: PendingDelete | undefined,
): DeletedItem | null {
  return entry ? { id: entry.id, kind: entry.kind, title: entry.title } : null;
}

function placeIn(items: readonly { id: string }[], index: number): Place {
  return {
    after: items[index - 1]?.id ?? null,
    before: items[index + 1]?.id ?? null,
    index,
  };
}

function insertAt<T extends { id: string }>(
  items: readonly T[],
  item: T,
  place: Place,
): T[] {
  const indexOf = (id: string | null) =>
    id === null ? -1 : items.findIndex((i) => i.id === id);
  const before = indexOf(place.before);
  const after = indexOf(place.after);
  const at =
    before >= 0
      ? before
      : after >= 0
        ? after + 1
        : place.after === null
          ? 0
          : place.before === null
            ? items.length
            : Math.min(place.index, items.length);
  return [...items.slice(0, at), item, ...items.slice(at)];
}

function activeIf(state: StoredChats, chatId: string, pageId?: string) {
  const active =
    state.activeChatId === chatId &&
    (pageId === undefined || state.activePageId === pageId);
  return active
    ? { chatId: state.activeChatId, pageId: state.activePageId }
    : null;
}

/** Takes a chat out of the list; null when it is not there. */
export function takeChat(
  state: StoredChats,
  id: string,
): { chats: Chat[]; entry: PendingDelete } | null {
  const index = state.chats.findIndex((chat) => chat.id === id);
  const chat = state.chats[index];
  if (!chat) return null;
  return {
    chats: state.chats.filter((c) => c.id !== id),
    entry: {
      kind: "chat",
      id,
      title: chat.title,
      chat,
      place: placeIn(state.chats, index),
      active: activeIf(state, id),
    },
  };
}

/** Takes a page out of its chat; null when the chat has no such page. */
export function takePage(
  state: StoredChats,
  chatId: string,
  id: string,
): { chats: Chat[]; entry: PendingDelete } | null {
  const chat = state.chats.find((c) => c.id === chatId);
  const index = chat?.pages.findIndex((page) => page.id === id) ?? -1;
  const page = chat?.pages[index];
  if (!chat || !page) return null;
  return {
    chats: state.chats.map((c) =>
      c.id === chatId ? { ...c, pages: c.pages.filter((p) => p.id !== id) } : c,
    ),
    entry: {
      kind: "page",
      id,
      title: page.title,
      chatId,
      page,
      place: placeIn(chat.pages, index),
      active: activeIf(state, chatId, id),
    },
  };
}

/**
 * The list with the item back where it stood. A page whose chat is gone for
 * good has nowhere to go: the list comes back unchanged.
 */
export function putBack(chats: readonly Chat[], entry: PendingDelete): Chat[] {
  if (entry.kind === "chat") {
    if (chats.some((c) => c.id === entry.id)) return [...chats];
    return insertAt(chats, entry.chat, entry.place);
  }
  return chats.map((chat) =>
    chat.id === entry.chatId && !chat.pages.some((p) => p.id === entry.id)
      ? { ...chat, pages: insertAt(chat.pages, entry.page, entry.place) }
      : chat,
  );
}

/**
 * The workspace as the store is to keep it while deletes are pending: every
 * hidden item in its place (the latest taken out goes back first, so that the
 * neighbours each one remembers are there again).
 */
export function withPending(
  state: StoredChats,
  pending: readonly PendingDelete[],
): StoredChats {
  if (pending.length === 0) return state;
  let chats: Chat[] = [...state.chats];
  for (let i = pending.length - 1; i >= 0; i--) {
    chats = putBack(chats, pending[i]!);
  }
  return { ...state, chats };
}

/** Whether any page shows something: an element the canvas has not deleted. */
export function hasDrawing(elements: readonly unknown[]): boolean {
  return elements.some(
    (element) =>
      (element as { isDeleted?: unknown } | null)?.isDeleted !== true,
  );
}
