import { confirm } from "../../bridge";
import type { CanvasHandle } from "../canvas/canvas-handle";
import { ChatPersistence, type StoredChats } from "./chat-persistence";
import { loadChats } from "./load-chats";
import { migrateLegacyData } from "./migrate-legacy";
import { createChat, createPage, type Chat, type Page } from "./records";

export interface WorkspaceState extends StoredChats {
  /** The mounted canvas; null until it reports and while a new one mounts. */
  canvas: CanvasHandle | null;
}

export const CLEAR_CANVAS_MESSAGE =
  "Are you sure you want to clear the canvas? This cannot be undone.";

export function findActiveChat(state: StoredChats): Chat | undefined {
  return state.chats.find((chat) => chat.id === state.activeChatId);
}

export function findActivePage(state: StoredChats): Page | undefined {
  return findActiveChat(state)?.pages.find(
    (page) => page.id === state.activePageId,
  );
}

// What the canvas hands over, detached from the live objects it keeps mutating.
function snapshot<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

/**
 * The user's chats and pages, the active pair, and every operation on them.
 * Changes are made in one synchronous step and written to storage after it.
 */
export class ChatStore {
  private state: WorkspaceState = {
    chats: [],
    activeChatId: "",
    activePageId: "",
    canvas: null,
  };
  private readonly listeners = new Set<() => void>();

  constructor(readonly persistence = new ChatPersistence()) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getState = (): WorkspaceState => this.state;

  private update(change: Partial<WorkspaceState>): void {
    const next = { ...this.state, ...change };
    // A canvas belongs to the page it was mounted for.
    if (
      next.activePageId !== this.state.activePageId &&
      !("canvas" in change)
    ) {
      next.canvas = null;
    }
    this.state = next;
    for (const listener of this.listeners) listener();
  }

  private mapActiveChat(change: (chat: Chat) => Chat): Chat[] {
    return this.state.chats.map((chat) =>
      chat.id === this.state.activeChatId ? change(chat) : chat,
    );
  }

  private mapPage(id: string, change: (page: Page) => Page): Chat[] {
    return this.mapActiveChat((chat) => ({
      ...chat,
      pages: chat.pages.map((page) => (page.id === id ? change(page) : page)),
    }));
  }

  setCanvas = (canvas: CanvasHandle | null): void => {
    this.update({ canvas });
  };

  /** Every start opens a fresh chat in front of what was stored; nothing is written. */
  initChats = (migrated: StoredChats | null = null): void => {
    const loaded = migrated ?? loadChats(this.persistence);
    const fresh = createChat();
    this.update({
      chats: [fresh, ...loaded.chats],
      activeChatId: fresh.id,
      activePageId: fresh.pages[0]!.id,
    });
  };

  start = (): void => {
    this.initChats(migrateLegacyData(this.persistence));
  };

  saveCurrentPage = (): void => {
    const { canvas, activeChatId, activePageId } = this.state;
    if (!canvas || !activeChatId || !activePageId) return;
    const { collaborators: _collaborators, ...appState } = canvas.getAppState();
    const elements = canvas.getSceneElements();
    const saved = snapshot({ elements, appState });
    this.update({
      chats: this.mapPage(activePageId, (page) => ({ ...page, ...saved })),
    });
    this.persistence.writeChats(this.state.chats);
  };

  clearCurrentPage = async (): Promise<void> => {
    let confirmed: boolean;
    try {
      confirmed = await confirm(CLEAR_CANVAS_MESSAGE, {
        title: "Clear Canvas",
        kind: "warning",
      });
    } catch (error) {
      console.error("Failed to confirm clearing the canvas:", error);
      return;
    }
    if (!confirmed) return;
    this.state.canvas?.updateScene({ elements: [] });
    this.update({
      chats: this.mapPage(this.state.activePageId, (page) => ({
        ...page,
        elements: [],
        appState: {},
      })),
    });
    this.persistence.writeChats(this.state.chats);
  };

  updateActivePageData = (change: (page: Page) => Page): void => {
    this.update({ chats: this.mapPage(this.state.activePageId, change) });
    this.persistence.writeChats(this.state.chats);
  };

  handleSelectChat = (id: string): void => {
    if (id === this.state.activeChatId) return;
    this.saveCurrentPage();
    const chat = this.state.chats.find((c) => c.id === id);
    const page = chat?.pages[0];
    if (!chat || !page) return;
    this.update({ activeChatId: chat.id, activePageId: page.id });
    this.persistence.writeActiveChatId(chat.id);
    this.persistence.writeActivePageId(page.id);
  };

  handleNewChat = (): void => {
    this.saveCurrentPage();
    const chat = createChat();
    const pageId = chat.pages[0]!.id;
    this.update({
      chats: [chat, ...this.state.chats],
      activeChatId: chat.id,
      activePageId: pageId,
    });
    this.persistence.writeChats(this.state.chats);
    this.persistence.writeActiveChatId(chat.id);
    this.persistence.writeActivePageId(pageId);
  };

  handleDeleteChat = (id: string): void => {
    if (this.state.chats.length <= 1) return;
    const chats = this.state.chats.filter((chat) => chat.id !== id);
    if (id === this.state.activeChatId) {
      const next = chats[0]!;
      const pageId = next.pages[0]?.id ?? "";
      this.update({ chats, activeChatId: next.id, activePageId: pageId });
      this.persistence.writeActiveChatId(next.id);
      this.persistence.writeActivePageId(pageId);
    } else {
      this.update({ chats });
    }
    this.persistence.writeChats(this.state.chats);
  };

  handleRenameChat = (id: string, title: string): void => {
    this.update({
      chats: this.state.chats.map((chat) =>
        chat.id === id ? { ...chat, title } : chat,
      ),
    });
    this.persistence.writeChats(this.state.chats);
  };

  handleSelectPage = (id: string): void => {
    if (id === this.state.activePageId) return;
    if (!findActiveChat(this.state)?.pages.some((page) => page.id === id)) {
      return;
    }
    this.saveCurrentPage();
    this.update({ activePageId: id });
    this.persistence.writeActivePageId(id);
  };

  handleNewPage = (): void => {
    if (!this.state.activeChatId) return;
    this.saveCurrentPage();
    const page = createPage();
    this.update({
      chats: this.mapActiveChat((chat) => ({
        ...chat,
        pages: [...chat.pages, page],
      })),
      activePageId: page.id,
    });
    this.persistence.writeChats(this.state.chats);
    this.persistence.writeActivePageId(page.id);
  };

  handleDeletePage = (id: string): void => {
    const chat = this.state.activeChatId && findActiveChat(this.state);
    if (!chat || chat.pages.length <= 1) return;
    const pages = chat.pages.filter((page) => page.id !== id);
    const chats = this.mapActiveChat((c) => ({ ...c, pages }));
    if (id === this.state.activePageId) {
      const pageId = pages[0]!.id;
      this.update({ chats, activePageId: pageId });
      this.persistence.writeActivePageId(pageId);
    } else {
      this.update({ chats });
    }
    this.persistence.writeChats(this.state.chats);
  };

  handleTogglePin = (id: string): void => {
    if (!this.state.activeChatId) return;
    this.update({
      chats: this.mapPage(id, (page) => ({
        ...page,
        isPinned: !page.isPinned,
      })),
    });
    this.persistence.writeChats(this.state.chats);
  };

  handleRenamePage = (id: string, title: string): void => {
    if (!this.state.activeChatId) return;
    this.update({ chats: this.mapPage(id, (page) => ({ ...page, title })) });
    this.persistence.writeChats(this.state.chats);
  };
}
