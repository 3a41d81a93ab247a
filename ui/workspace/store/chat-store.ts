import { confirm } from "../../bridge";
import type { CanvasHandle } from "../canvas/canvas-handle";
import { referencedFileIds, toStoredFile } from "./image-files";
import { readLocalWorkspace } from "./local-workspace";
import { PageSerialiser } from "./page-serialiser";
import {
  deletedItem,
  hasDrawing,
  putBack,
  takeChat,
  takePage,
  undoDeleteMs,
  withPending,
  type DeletedItem,
  type PendingDelete,
} from "./pending-deletes";
import { createChat, createPage, type Chat, type Page } from "./records";
import { pageStorage, type KeyValueStore } from "../../storage/page-storage";
import type { StoredChats } from "./stored-chats";
import { readChatList, readStoredPage } from "./stored-records";
import { StoreWriter } from "./store-writer";
import {
  nativeBackend,
  type StoredFile,
  type WorkspaceBackend,
} from "./workspace-backend";

export type { StoredChats } from "./stored-chats";

export interface WorkspaceState extends StoredChats {
  /** The mounted canvas; null until it reports and while a new one mounts. */
  canvas: CanvasHandle | null;
  /** Why drawings cannot be saved right now; null while saving works. */
  saveError: string | null;
  /** A note from the store to show once; null when there is none. */
  notice: string | null;
  /** Why the active page's drawing could not be read from the store; null otherwise. */
  pageProblem: string | null;
  /** The latest deleted chat or page that can still be brought back; null when none. */
  lastDeleted: DeletedItem | null;
}

export const CLEAR_CANVAS_MESSAGE =
  "Are you sure you want to clear the canvas? This cannot be undone.";

export const deleteChatMessage = (title: string): string =>
  `Delete “${title}” and its drawings?`;

export function findActiveChat(state: StoredChats): Chat | undefined {
  return state.chats.find((chat) => chat.id === state.activeChatId);
}

export function findActivePage(state: StoredChats): Page | undefined {
  return findActiveChat(state)?.pages.find(
    (page) => page.id === state.activePageId,
  );
}

const EMPTY: StoredChats = { chats: [], activeChatId: "", activePageId: "" };

interface StartIds {
  chatId: string;
  pageId: string;
}

function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

// The stored chats first, then those imported now that the store did not have.
function withImported(stored: StoredChats, local: StoredChats): StoredChats {
  const ids = new Set(local.chats.map((chat) => chat.id));
  return {
    ...local,
    chats: [...local.chats, ...stored.chats.filter((c) => !ids.has(c.id))],
  };
}

type Stamp = { id?: unknown; version?: unknown; versionNonce?: unknown };

// The canvas moves an element's version on with every change to it.
function sameElement(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  const x = a as Stamp | null;
  const y = b as Stamp | null;
  return (
    typeof x?.version === "number" &&
    x.id === y?.id &&
    x.version === y?.version &&
    x.versionNonce === y?.versionNonce
  );
}

function sameElements(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a.length === b.length && a.every((e, i) => sameElement(e, b[i]));
}

/**
 * The user's chats and pages, the active pair, and every operation on them.
 * Changes are made in one synchronous step; the store writer then writes what
 * they changed.
 */
export class ChatStore {
  private state: WorkspaceState = {
    ...EMPTY,
    canvas: null,
    saveError: null,
    notice: null,
    pageProblem: null,
    lastDeleted: null,
  };
  private readonly listeners = new Set<() => void>();
  private readonly serialiser = new PageSerialiser();
  private readonly files = new Map<string, StoredFile>();
  /** Stored pages whose drawing has not been read yet: only their list fields are here. */
  private readonly unread = new Set<string>();
  private reading: string | null = null;
  private starting: Promise<void> | null = null;
  /** Deleted items the store keeps until their undo window passes, oldest first. */
  private readonly pending: PendingDelete[] = [];
  private readonly pendingTimers = new Map<
    PendingDelete,
    ReturnType<typeof setTimeout>
  >();
  /** Chats only in memory: stored once something on them is worth keeping. */
  private readonly unsaved = new Set<string>();
  readonly writer: StoreWriter;
  private stopPasted: (() => void) | null = null;

  constructor(
    private readonly backend: WorkspaceBackend = nativeBackend,
    private readonly storage: KeyValueStore = pageStorage,
  ) {
    this.writer = new StoreWriter(backend, {
      // Whatever is written, the store keeps what is pending deletion as it was.
      state: () => withPending(this.state, this.pending),
      pageText: (page) => this.serialiser.text(page),
      isRead: (id) => !this.unread.has(id),
      isUnsaved: (id) => this.unsaved.has(id),
      onError: (saveError) => this.update({ saveError }),
    });
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getState = (): WorkspaceState => this.state;

  private update(change: Partial<WorkspaceState>): void {
    const next = { ...this.state, ...change };
    // A canvas belongs to the page it was mounted for.
    if (next.activePageId !== this.state.activePageId) {
      if (!("canvas" in change)) next.canvas = null;
      if (!("pageProblem" in change)) next.pageProblem = null;
    }
    this.state = next;
    for (const listener of this.listeners) listener();
    this.readActivePage();
  }

  /** Whether the page's drawing is in memory (else only its list fields are). */
  isPageRead = (id: string): boolean => !this.unread.has(id);

  // The drawing of a page is read from the store when the page is first shown.
  private readActivePage(): void {
    const id = this.state.activePageId;
    if (!this.unread.has(id) || this.reading === id) return;
    if (this.state.pageProblem !== null) return;
    this.reading = id;
    void this.backend.loadPage(id).then(
      async (value) => {
        let record: Page;
        try {
          record = readStoredPage(value);
        } catch (error) {
          this.reading = null;
          this.pageUnreadable(id, error);
          return;
        }
        // The canvas mounts with the page's images: given later, an image
        // drawn meanwhile as a placeholder may stay one.
        if (
          referencedFileIds(record.elements).some((f) => !this.files.has(f))
        ) {
          await this.filesFor(record);
        }
        this.reading = null;
        // A page deleted meanwhile stays unread: an undo reads it again.
        if (!this.allPages().some((page) => page.id === id)) return;
        if (!this.unread.delete(id)) return;
        this.writer.pageRead(record);
        this.serialiser.adopt(record.elements);
        // The list fields in memory may be newer than the stored ones.
        this.update({
          chats: this.state.chats.map((chat) => ({
            ...chat,
            pages: chat.pages.map((page) =>
              page.id === id
                ? {
                    ...record,
                    id,
                    title: page.title,
                    timestamp: page.timestamp,
                    isPinned: page.isPinned,
                  }
                : page,
            ),
          })),
        });
      },
      (error: unknown) => {
        this.reading = null;
        this.pageUnreadable(id, error);
      },
    );
  }

  private pageUnreadable(id: string, error: unknown): void {
    console.error(`Failed to read page ${id}:`, error);
    if (this.state.activePageId === id) {
      this.update({ pageProblem: reasonOf(error) });
    }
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
    this.stopPasted?.();
    // A paste or a drop is a finished change, like a released stroke: saved
    // at once, from the pasted elements, before the canvas draws them (a
    // large drawing takes seconds to draw).
    this.stopPasted =
      canvas?.onPasted(() => {
        if (this.state.canvas === canvas) this.savePage(true);
      }) ?? null;
    this.update({ canvas });
  };

  dismissNotice = (): void => {
    this.update({ notice: null });
  };

  /**
   * Opens the start's chat: the stored one the store named (the last page
   * open, or an empty newest chat to reuse), else a fresh chat in front, kept
   * in memory until something is drawn on it. Nothing is written.
   */
  private openAtStart(stored: StoredChats, start: StartIds): void {
    const chat = stored.chats.find((c) => c.id === start.chatId);
    const page = chat?.pages.find((p) => p.id === start.pageId);
    if (chat && page) {
      this.update({
        chats: stored.chats,
        activeChatId: chat.id,
        activePageId: page.id,
      });
      return;
    }
    const fresh = createChat();
    this.unsaved.add(fresh.id);
    this.update({
      chats: [fresh, ...stored.chats],
      activeChatId: fresh.id,
      activePageId: fresh.pages[0]!.id,
    });
  }

  /**
   * Loads the workspace from the store; on the first start with the store,
   * imports what the page's own storage held (which is left as it was).
   * A store that cannot be read leaves a fresh chat and the warning.
   */
  start = (): Promise<void> => (this.starting ??= this.load());

  private async load(): Promise<void> {
    let stored = EMPTY;
    let start: StartIds = { chatId: "", pageId: "" };
    try {
      const answer = await this.backend.loadWorkspace();
      stored = {
        chats: readChatList(answer.chats),
        activeChatId: answer.activeChatId,
        activePageId: answer.activePageId,
      };
      start = {
        chatId: answer.startChatId ?? "",
        pageId: answer.startPageId ?? "",
      };
      for (const chat of stored.chats) {
        for (const page of chat.pages) this.unread.add(page.id);
      }
      this.writer.loaded(stored.chats);
      if (answer.saveError) this.writer.fail(answer.saveError);
      if (answer.notice) this.update({ notice: answer.notice });
      if (!answer.imported) {
        const local = readLocalWorkspace(this.storage) ?? EMPTY;
        this.writer.importFirst(local);
        stored = withImported(stored, local);
      }
    } catch (error) {
      console.error("Failed to load chats:", error);
      this.writer.fail(reasonOf(error));
    }
    this.openAtStart(stored, start);
  }

  /** Detached copies of canvas elements, for putting into a page. */
  captureElements = (elements: readonly unknown[]): unknown[] =>
    this.serialiser.capture(elements);

  /** Prepares the shown canvas's saves in idle time; returns the stop. */
  warmSaves = (canvas: CanvasHandle): (() => void) =>
    this.serialiser.warm(() =>
      this.state.canvas === canvas ? canvas.getSceneElements() : [],
    );

  /** Writes everything pending; resolves to whether it all reached the store. */
  flush = (): Promise<boolean> => this.writer.flush();

  saveCurrentPage = (): void => this.savePage(false);

  // `postFirst`: the save is posted before the page re-renders. After a large
  // paste that render includes the canvas kit's own, which the save need not
  // wait for.
  private savePage(postFirst: boolean): void {
    const { canvas, activeChatId, activePageId } = this.state;
    if (!canvas || !activeChatId || !activePageId) return;
    const page = findActivePage(this.state);
    if (!page || this.unread.has(page.id)) return;
    const { collaborators: _collaborators, ...live } = canvas.getAppState();
    const elements = this.captureElements(canvas.getSceneElements());
    const appState = JSON.parse(JSON.stringify(live)) as Page["appState"];
    this.keepFiles(elements, canvas);
    if (
      sameElements(elements, page.elements) &&
      JSON.stringify(appState) === JSON.stringify(page.appState)
    ) {
      if (!this.unsaved.has(activeChatId)) this.writer.pageSeen(page.id);
      return;
    }
    const chats = this.mapPage(activePageId, (p) => ({
      ...p,
      elements,
      appState,
    }));
    if (!postFirst) {
      this.update({ chats });
      this.pageChanged(activePageId);
      return;
    }
    this.state = { ...this.state, chats };
    this.pageChanged(activePageId);
    void this.writer.flush();
    this.update({});
  }

  // A chat only in memory is stored with its first element: a view that
  // moved or a canvas cleared is no reason to keep an empty chat.
  private pageChanged(id: string): void {
    const chat = findActiveChat(this.state);
    if (chat && this.unsaved.has(chat.id)) {
      if (chat.pages.every((page) => page.elements.length === 0)) return;
      this.unsaved.delete(chat.id);
    }
    this.writer.pageChanged(id);
  }

  // A person's change to a chat (a title, a pin, another page) keeps it.
  private keepChat(id: string): void {
    this.unsaved.delete(id);
  }

  /** The image files the page shows that are in memory now. */
  filesInMemory = (page: Page): StoredFile[] =>
    referencedFileIds(page.elements).flatMap((id) => this.files.get(id) ?? []);

  /** The image files the page shows, from memory or else from the store. */
  filesFor = async (page: Page): Promise<StoredFile[]> => {
    const ids = referencedFileIds(page.elements);
    const missing = ids.filter((id) => !this.files.has(id));
    if (missing.length > 0) {
      try {
        for (const file of await this.backend.getFiles(missing)) {
          this.files.set(file.id, file);
          this.writer.fileStored(file.id);
        }
      } catch (error) {
        console.error("Failed to load images:", error);
      }
    }
    return this.filesInMemory(page);
  };

  // Image files go to the store once, before the page that shows them.
  private keepFiles(elements: readonly unknown[], canvas: CanvasHandle): void {
    const ids = referencedFileIds(elements).filter(
      (id) => !this.writer.hasFile(id),
    );
    if (ids.length === 0) return;
    const canvasFiles = canvas.getFiles();
    for (const id of ids) {
      const file = toStoredFile(canvasFiles[id]);
      if (!file) continue;
      this.files.set(id, file);
      this.writer.fileNeeded(file);
    }
  }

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
    const { activePageId } = this.state;
    // A drawing not read yet is not known to be empty: clearing it waits for the canvas.
    if (this.unread.has(activePageId)) return;
    this.state.canvas?.updateScene({ elements: [] });
    this.update({
      chats: this.mapPage(activePageId, (page) => ({
        ...page,
        elements: [],
        appState: {},
      })),
    });
    this.pageChanged(activePageId);
  };

  updateActivePageData = (change: (page: Page) => Page): void => {
    const { activePageId } = this.state;
    if (this.unread.has(activePageId)) return;
    this.update({ chats: this.mapPage(activePageId, change) });
    this.pageChanged(activePageId);
  };

  handleSelectChat = (id: string): void => {
    if (id === this.state.activeChatId) return;
    this.saveCurrentPage();
    const chat = this.state.chats.find((c) => c.id === id);
    const page = chat?.pages[0];
    if (!chat || !page) return;
    this.update({ activeChatId: chat.id, activePageId: page.id });
    this.writer.listChanged();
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
    this.writer.listChanged();
  };

  /**
   * Hides the chat and deletes it from the store once the undo window has
   * passed; one with drawings is deleted only if the user confirms. The last
   * chat is never deleted.
   */
  handleDeleteChat = async (id: string): Promise<void> => {
    if (this.state.chats.length <= 1) return;
    if (id === this.state.activeChatId) this.saveCurrentPage();
    const chat = this.state.chats.find((c) => c.id === id);
    if (!chat) return;
    if (await this.chatHasDrawing(chat)) {
      try {
        const confirmed = await confirm(deleteChatMessage(chat.title), {
          title: "Delete Chat",
          kind: "warning",
          okLabel: "Delete",
        });
        if (!confirmed) return;
      } catch (error) {
        console.error("Failed to confirm deleting a chat:", error);
        return;
      }
    }
    // The list may have changed while the user was asked.
    if (this.state.chats.length <= 1) return;
    if (id === this.state.activeChatId) this.saveCurrentPage();
    const taken = takeChat(this.state, id);
    if (!taken) return;
    const next = taken.chats[0]!;
    this.hide(
      taken.entry,
      taken.entry.active
        ? {
            chats: taken.chats,
            activeChatId: next.id,
            activePageId: next.pages[0]?.id ?? "",
          }
        : { chats: taken.chats },
    );
  };

  // Pages not read yet are asked of the store; one that cannot be read may
  // hold a drawing.
  private async chatHasDrawing(chat: Chat): Promise<boolean> {
    for (const page of chat.pages) {
      if (!this.unread.has(page.id)) {
        if (hasDrawing(page.elements)) return true;
        continue;
      }
      try {
        const stored = readStoredPage(await this.backend.loadPage(page.id));
        if (hasDrawing(stored.elements)) return true;
      } catch (error) {
        console.error(`Failed to read page ${page.id}:`, error);
        return true;
      }
    }
    return false;
  }

  private hide(entry: PendingDelete, change: Partial<WorkspaceState>): void {
    this.pending.push(entry);
    this.pendingTimers.set(
      entry,
      setTimeout(() => this.finishDelete(entry), undoDeleteMs()),
    );
    this.update({ ...change, lastDeleted: deletedItem(entry) });
    // The list written now still holds the item; only the active ids change.
    this.writer.listChanged();
  }

  // The undo window has passed: the store deletes the item for good.
  private finishDelete(entry: PendingDelete): void {
    const at = this.pending.indexOf(entry);
    if (at < 0) return;
    this.pending.splice(at, 1);
    this.pendingTimers.delete(entry);
    if (entry.kind === "chat") this.writer.chatDeleted(entry.chat);
    else this.writer.pageDeleted(entry.id);
    this.serialiser.keepOnly(
      withPending(this.state, this.pending).chats.flatMap((c) => c.pages),
    );
    this.update({ lastDeleted: deletedItem(this.pending.at(-1)) });
  }

  /** Brings the latest deleted item back where it was, and what was active with it. */
  undoDelete = (): void => {
    const entry = this.pending.pop();
    if (!entry) return;
    clearTimeout(this.pendingTimers.get(entry));
    this.pendingTimers.delete(entry);
    if (entry.active) this.saveCurrentPage();
    const chats = putBack(this.state.chats, entry);
    const change: Partial<WorkspaceState> = {
      chats,
      lastDeleted: deletedItem(this.pending.at(-1)),
    };
    const restored = chats.some((chat) =>
      entry.kind === "chat"
        ? chat.id === entry.id
        : chat.pages.some((page) => page.id === entry.id),
    );
    if (restored && entry.active) {
      change.activeChatId = entry.active.chatId;
      change.activePageId = entry.active.pageId;
    }
    this.update(change);
    this.writer.listChanged();
  };

  handleRenameChat = (id: string, title: string): void => {
    this.keepChat(id);
    this.update({
      chats: this.state.chats.map((chat) =>
        chat.id === id ? { ...chat, title } : chat,
      ),
    });
    this.writer.listChanged();
  };

  handleSelectPage = (id: string): void => {
    if (id === this.state.activePageId) return;
    if (!findActiveChat(this.state)?.pages.some((page) => page.id === id)) {
      return;
    }
    this.saveCurrentPage();
    this.update({ activePageId: id });
    this.writer.listChanged();
  };

  handleNewPage = (): void => {
    if (!this.state.activeChatId) return;
    this.saveCurrentPage();
    const page = createPage();
    this.keepChat(this.state.activeChatId);
    this.update({
      chats: this.mapActiveChat((chat) => ({
        ...chat,
        pages: [...chat.pages, page],
      })),
      activePageId: page.id,
    });
    this.writer.listChanged();
  };

  /** Hides the page and deletes it from the store once the undo window has passed. */
  handleDeletePage = (id: string): void => {
    const chat = this.state.activeChatId && findActiveChat(this.state);
    if (!chat || chat.pages.length <= 1) return;
    if (id === this.state.activePageId) this.saveCurrentPage();
    const taken = takePage(this.state, chat.id, id);
    if (!taken) return;
    const pages = taken.chats.find((c) => c.id === chat.id)!.pages;
    this.hide(
      taken.entry,
      taken.entry.active
        ? { chats: taken.chats, activePageId: pages[0]!.id }
        : { chats: taken.chats },
    );
  };

  handleTogglePin = (id: string): void => {
    if (!this.state.activeChatId) return;
    this.keepChat(this.state.activeChatId);
    this.update({
      chats: this.mapPage(id, (page) => ({
        ...page,
        isPinned: !page.isPinned,
      })),
    });
    this.writer.listChanged();
  };

  handleRenamePage = (id: string, title: string): void => {
    if (!this.state.activeChatId) return;
    this.keepChat(this.state.activeChatId);
    this.update({ chats: this.mapPage(id, (page) => ({ ...page, title })) });
    this.writer.listChanged();
  };

  private allPages(): Page[] {
    return this.state.chats.flatMap((chat) => chat.pages);
  }
}
