import { changedElements, elementsBase, type ElementsBase } from "./page-delta";
import type { Chat, Page } from "./records";
import type { StoredChats } from "./stored-chats";
import {
  workspaceMetadata,
  type StoredFile,
  type WorkspaceBackend,
} from "./workspace-backend";
import { recoveryText, type RecoveredPage } from "./recovery-record";

export const RETRY_MS = 3000;
/** How often a failed write is tried again while the app waits to quit. */
export const QUIT_RETRY_MS = 250;

/**
 * Another connection holds the database: nothing was written, and the same
 * write goes through once it lets go. Sending the page whole instead would
 * only wait out the lock a second time.
 */
export function isBusy(reason: string): boolean {
  return /database (table )?is (locked|busy)/i.test(reason);
}

export interface WriterHost {
  /** The workspace as it is now; pages are written as they are when their turn comes. */
  state(): StoredChats;
  /** The page record's JSON text. */
  pageText(page: Page): string;
  /** Whether the page's drawing is in memory; one that is not is never written. */
  isRead?(id: string): boolean;
  /** Whether the chat is kept in memory only, until something on it is worth storing. */
  isUnsaved?(chatId: string): boolean;
  /** Called when saving starts failing (with the reason) and when it works again (null). */
  onError(reason: string | null): void;
}

function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function delay<T>(ms: number, value: T): Promise<T> {
  return new Promise((resolve) => setTimeout(() => resolve(value), ms));
}

function findPage(state: StoredChats, id: string) {
  for (const chat of state.chats) {
    const page = chat.pages.find((p) => p.id === id);
    if (page) return { chat, page };
  }
  return undefined;
}

/**
 * Writes what changed in the workspace, and only that, to the store: each
 * changed page on its own, the list metadata when it changed, deletions, and
 * image files not yet stored (before the pages that show them). Writes run one
 * at a time in order. What fails stays marked and is tried again until it
 * works; nothing is dropped meanwhile.
 */
export class StoreWriter {
  private pendingImport: StoredChats | null = null;
  private listDirty = false;
  private readonly dirtyPages = new Set<string>();
  private readonly deletedChats = new Set<string>();
  private readonly deletedPages = new Set<string>();
  private readonly pendingFiles = new Map<string, StoredFile>();
  private readonly storedFiles = new Set<string>();
  /** Pages the store has a row for. */
  private readonly knownPages = new Set<string>();
  /** Chats the store has a row for. */
  private readonly knownChats = new Set<string>();
  /** What the store holds of a page's elements, where known: its next save sends only changes. */
  private readonly bases = new Map<string, ElementsBase>();
  private error: string | null = null;
  private tail: Promise<unknown> = Promise.resolve();
  private scheduled = false;
  /** Passes posted and not yet over. */
  private passes = 0;
  private retryTimer: ReturnType<typeof setTimeout> | undefined;
  /** What a write under way took off the marks above; put back when it fails. */
  private readonly writingPages = new Set<string>();
  private writingList = false;
  private quitting = false;
  private readonly quitListeners = new Set<(quitting: boolean) => void>();

  constructor(
    private readonly backend: WorkspaceBackend,
    private readonly host: WriterHost,
    private readonly retryMs = RETRY_MS,
  ) {}

  get failing(): string | null {
    return this.error;
  }

  /** Whether the app is waiting for the writes before it quits. */
  get isQuitting(): boolean {
    return this.quitting;
  }

  onQuitting(listener: (quitting: boolean) => void): () => void {
    this.quitListeners.add(listener);
    return () => this.quitListeners.delete(listener);
  }

  /**
   * Writes everything pending before the app quits, retrying every
   * QUIT_RETRY_MS until `deadline` (a Date.now() time). Resolves to null once
   * it is all stored, else to the recovery file's text holding what is not.
   */
  async settleForQuit(deadline: number): Promise<string | null> {
    this.setQuitting(true);
    for (;;) {
      const left = deadline - Date.now();
      if (left <= 0) break;
      // A write may be waiting on a lock past the deadline: it is not awaited then.
      const stored = await Promise.race([this.flush(), delay(left, false)]);
      if (stored) {
        this.setQuitting(false);
        return null;
      }
      const wait = Math.min(QUIT_RETRY_MS, deadline - Date.now());
      if (wait > 0) await delay(wait, false);
    }
    return this.recovery();
  }

  /** Everything not yet stored, as the recovery file's text. */
  recovery(): string {
    const state = this.host.state();
    const pages: RecoveredPage[] = [];
    for (const chat of state.chats) {
      if (this.isUnsaved(chat.id)) continue;
      const newChat = !this.knownChats.has(chat.id);
      for (const page of chat.pages) {
        if (this.host.isRead?.(page.id) === false) continue;
        const pending =
          newChat ||
          this.dirtyPages.has(page.id) ||
          this.writingPages.has(page.id);
        if (!pending) continue;
        pages.push({
          chatId: chat.id,
          chat: { title: chat.title, timestamp: chat.timestamp },
          text: this.host.pageText(page),
        });
      }
    }
    const listed = state.chats.filter((chat) => !this.isUnsaved(chat.id));
    return recoveryText({
      savedAt: Date.now(),
      files: [...this.pendingFiles.values()],
      pages,
      list:
        this.listDirty || this.writingList
          ? workspaceMetadata({ ...state, chats: listed })
          : null,
      deletedPages: [...this.deletedPages],
      deletedChats: [...this.deletedChats],
    });
  }

  private setQuitting(quitting: boolean): void {
    if (quitting === this.quitting) return;
    this.quitting = quitting;
    for (const listener of this.quitListeners) listener(quitting);
  }

  /** The chats the store answered with at start: their pages have rows. */
  loaded(chats: readonly Chat[]): void {
    for (const chat of chats) {
      this.knownChats.add(chat.id);
      for (const page of chat.pages) this.knownPages.add(page.id);
    }
  }

  /** A page's drawing as read from the store. */
  pageRead(page: Page): void {
    this.setBase(page.id, page.elements);
  }

  /** The one-time import of the page's own storage; written before anything else. */
  importFirst(workspace: StoredChats): void {
    this.pendingImport = workspace;
    this.schedule();
  }

  pageChanged(id: string): void {
    this.dirtyPages.add(id);
    if (!this.knownPages.has(id)) this.listDirty = true;
    this.schedule();
  }

  /** A page written only if the store has no row for it yet. */
  pageSeen(id: string): void {
    if (!this.knownPages.has(id)) this.pageChanged(id);
  }

  listChanged(): void {
    this.listDirty = true;
    this.schedule();
  }

  chatDeleted(chat: Chat): void {
    for (const page of chat.pages) this.forgetPage(page.id);
    this.deletedChats.add(chat.id);
    this.listChanged();
  }

  pageDeleted(id: string): void {
    this.forgetPage(id);
    this.deletedPages.add(id);
    this.listChanged();
  }

  hasFile(id: string): boolean {
    return this.storedFiles.has(id) || this.pendingFiles.has(id);
  }

  /** A file already in the store (it came from there). */
  fileStored(id: string): void {
    this.storedFiles.add(id);
  }

  fileNeeded(file: StoredFile): void {
    if (this.hasFile(file.id)) return;
    this.pendingFiles.set(file.id, file);
    this.schedule();
  }

  /** Reports a failure found outside a write (e.g. the store can only be read). */
  fail(reason: string): void {
    this.setError(reason);
  }

  /** Writes at the end of the current task, so that one action is one pass. */
  schedule(): void {
    if (this.scheduled) return;
    this.scheduled = true;
    queueMicrotask(() => {
      if (this.scheduled) void this.flush();
    });
  }

  /**
   * Resolves once everything marked so far is written (true) or a write failed
   * (false). With no pass under way the writes are posted before this returns,
   * ahead of whatever the page queued meanwhile (a render, say).
   */
  flush(): Promise<boolean> {
    // This pass covers whatever a scheduled one would have.
    this.scheduled = false;
    const run =
      this.passes === 0 ? this.pass() : this.tail.then(() => this.pass());
    this.passes += 1;
    void run.then(() => {
      this.passes -= 1;
    });
    this.tail = run;
    return run;
  }

  private get hasWork(): boolean {
    return (
      this.pendingImport !== null ||
      this.listDirty ||
      this.dirtyPages.size > 0 ||
      this.deletedChats.size > 0 ||
      this.deletedPages.size > 0 ||
      this.pendingFiles.size > 0
    );
  }

  private async pass(): Promise<boolean> {
    if (!this.hasWork) return true;
    clearTimeout(this.retryTimer);
    this.retryTimer = undefined;
    try {
      while (this.hasWork) await this.writeAll();
      this.setError(null);
      return true;
    } catch (error) {
      this.setError(reasonOf(error));
      this.retryTimer = setTimeout(
        () => {
          this.retryTimer = undefined;
          void this.flush();
        },
        this.quitting ? Math.min(QUIT_RETRY_MS, this.retryMs) : this.retryMs,
      );
      return false;
    }
  }

  private async writeAll(): Promise<void> {
    const { backend } = this;
    if (this.pendingImport) {
      await backend.importWorkspace(this.pendingImport);
      this.loaded(this.pendingImport.chats);
      for (const chat of this.pendingImport.chats) {
        for (const page of chat.pages) this.setBase(page.id, page.elements);
      }
      this.pendingImport = null;
    }
    for (const [id, file] of [...this.pendingFiles]) {
      await backend.putFile(file);
      this.pendingFiles.delete(id);
      this.storedFiles.add(id);
    }
    // A chat new to the store goes in with its pages before the list names it.
    for (const chat of this.host.state().chats) {
      if (this.knownChats.has(chat.id) || this.isUnsaved(chat.id)) continue;
      await this.writeNewChat(chat);
    }
    if (this.listDirty) {
      this.listDirty = false;
      this.writingList = true;
      const state = this.host.state();
      const chats = state.chats.filter((chat) => !this.isUnsaved(chat.id));
      try {
        await backend.saveChats(workspaceMetadata({ ...state, chats }));
      } catch (error) {
        this.listDirty = true;
        throw error;
      } finally {
        this.writingList = false;
      }
      this.loaded(chats);
    }
    for (const id of [...this.dirtyPages]) {
      this.dirtyPages.delete(id);
      const found = findPage(this.host.state(), id);
      if (!found || this.host.isRead?.(id) === false) continue;
      if (this.isUnsaved(found.chat.id)) continue;
      this.writingPages.add(id);
      try {
        await this.writePage(found.chat.id, found.page);
      } catch (error) {
        this.dirtyPages.add(id);
        throw error;
      } finally {
        this.writingPages.delete(id);
      }
      this.knownPages.add(id);
    }
    for (const id of [...this.deletedPages]) {
      await backend.deletePage(id);
      this.deletedPages.delete(id);
    }
    for (const id of [...this.deletedChats]) {
      await backend.deleteChat(id);
      this.deletedChats.delete(id);
    }
  }

  private isUnsaved(chatId: string): boolean {
    return this.host.isUnsaved?.(chatId) === true;
  }

  // Each page whole, carrying the chat's fields: the first one stores the chat
  // with its page and drawing in one transaction, so no crash leaves a chat
  // without its page or a page without its drawing.
  private async writeNewChat(chat: Chat): Promise<void> {
    const fields = { title: chat.title, timestamp: chat.timestamp };
    for (const page of chat.pages) {
      if (this.host.isRead?.(page.id) === false) continue;
      await this.backend.savePage(chat.id, this.host.pageText(page), fields);
      this.dirtyPages.delete(page.id);
      this.knownPages.add(page.id);
      this.setBase(page.id, page.elements);
    }
    this.knownChats.add(chat.id);
  }

  // A page the store holds is sent as its changed elements; the store keeps
  // the others as they are, so a save costs what changed, not the page. A
  // refused change (the store's record is not the base) is sent whole; one
  // that met a locked database stays a change, tried again as it is.
  private async writePage(chatId: string, page: Page): Promise<void> {
    const base = this.bases.get(page.id);
    const next = elementsBase(page.elements);
    this.bases.delete(page.id);
    if (base && next) {
      const changed = changedElements(page.elements, base, next);
      const text = this.host.pageText({ ...page, elements: changed });
      try {
        await this.backend.patchPage(chatId, text, next.order);
        this.bases.set(page.id, next);
        return;
      } catch (error) {
        const reason = reasonOf(error);
        if (isBusy(reason)) {
          this.bases.set(page.id, base);
          throw error;
        }
        console.warn(`Page ${page.id} is saved whole:`, reason);
      }
    }
    await this.backend.savePage(chatId, this.host.pageText(page));
    if (next) this.bases.set(page.id, next);
  }

  private setBase(id: string, elements: readonly unknown[]): void {
    const base = elementsBase(elements);
    if (base) this.bases.set(id, base);
    else this.bases.delete(id);
  }

  private forgetPage(id: string): void {
    this.dirtyPages.delete(id);
    this.knownPages.delete(id);
    this.bases.delete(id);
  }

  private setError(reason: string | null): void {
    if (reason === this.error) return;
    this.error = reason;
    this.host.onError(reason);
  }
}
