import { vi } from "vitest";
import type { CanvasHandle } from "../canvas/canvas-handle";
import type { Chat, Page } from "./records";
import type { StoredChats } from "./stored-chats";
import type {
  LoadedWorkspace,
  NewChatFields,
  StoredFile,
  WorkspaceBackend,
  WorkspaceMetadata,
} from "./workspace-backend";

/** A canvas showing the given scene; records what the store asks of it. */
export function fakeCanvas(
  elements: unknown[] = [],
  appState: Record<string, unknown> = {},
  files: Record<string, unknown> = {},
) {
  return {
    updateScene: vi.fn<CanvasHandle["updateScene"]>(),
    setActiveTool: vi.fn<CanvasHandle["setActiveTool"]>(),
    getSceneElements: () => elements,
    getAppState: () => ({ ...appState, collaborators: new Map() }),
    onSceneChange: vi.fn<CanvasHandle["onSceneChange"]>(() => () => {}),
    getFiles: () => files,
    addFiles: vi.fn<CanvasHandle["addFiles"]>(),
    onPointerUp: vi.fn<CanvasHandle["onPointerUp"]>(() => () => {}),
    onPasted: vi.fn<CanvasHandle["onPasted"]>(() => () => {}),
    exportImage: vi.fn<CanvasHandle["exportImage"]>(async (format) =>
      format === "svg" ? "<svg/>" : new Blob([new Uint8Array([0x89, 0x50])]),
    ),
    convertToExcalidrawElements: (skeletons) =>
      skeletons.map((s) => ({ ...s })),
    viewportCoordsToSceneCoords: ({ clientX, clientY }) => ({
      x: clientX,
      y: clientY,
    }),
  } satisfies CanvasHandle;
}

export function storedPage(id: string, fields: Partial<Page> = {}): Page {
  return {
    id,
    title: `Drawing ${id}`,
    timestamp: 1,
    isPinned: false,
    elements: [],
    appState: {},
    nextAutoNumber: 1,
    ...fields,
  };
}

export function storedChat(id: string, pages: Page[]): Chat {
  return { id, title: `Chat ${id}`, timestamp: 1, pages };
}

export interface FakeStoreOptions {
  chats?: Chat[];
  activeChatId?: string;
  activePageId?: string;
  /** Whether the one-time import is done; true unless said otherwise. */
  imported?: boolean;
  notice?: string | null;
  saveError?: string | null;
  files?: StoredFile[];
  /** What the store answers the start opens; none unless given. */
  startChatId?: string;
  startPageId?: string;
}

type Call = { cmd: string; args: unknown };

function copy<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

/**
 * The workspace store as the bridge contract describes it, in memory: what a
 * write leaves behind, every call made, and failures on demand.
 */
export function fakeStore(options: FakeStoreOptions = {}) {
  const order: { id: string; title: string; timestamp: number }[] = [];
  const pagesOf = new Map<string, string[]>();
  const pages = new Map<string, Page>();
  const files = new Map<string, StoredFile>();
  let imported = options.imported ?? true;
  let active = { chat: "", page: "" };
  const calls: Call[] = [];
  const state = {
    /** When set, every call but load_workspace rejects with this reason. */
    failing: null as string | null,
    /** When set, load_workspace rejects with this reason. */
    loadFailing: null as string | null,
  };

  function chatRow(id: string) {
    let row = order.find((c) => c.id === id);
    if (!row) {
      row = { id, title: "", timestamp: 0 };
      order.push(row);
      pagesOf.set(id, []);
    }
    return row;
  }
  function placePage(chatId: string, pageId: string) {
    for (const [id, list] of pagesOf) {
      if (id !== chatId && list.includes(pageId)) {
        pagesOf.set(
          id,
          list.filter((p) => p !== pageId),
        );
      }
    }
    chatRow(chatId);
    const list = pagesOf.get(chatId)!;
    if (!list.includes(pageId)) list.push(pageId);
  }
  function insert(chats: Chat[]) {
    for (const chat of chats) {
      Object.assign(chatRow(chat.id), {
        title: chat.title,
        timestamp: chat.timestamp,
      });
      for (const page of chat.pages) {
        pages.set(page.id, copy(page));
        placePage(chat.id, page.id);
      }
    }
  }
  insert(options.chats ?? []);
  active = {
    chat: options.activeChatId ?? "",
    page: options.activePageId ?? "",
  };
  for (const file of options.files ?? []) files.set(file.id, file);

  async function call<T>(cmd: string, args: unknown, run: () => T) {
    calls.push({ cmd, args: copy(args) });
    await Promise.resolve();
    if (state.failing && cmd !== "load_workspace") {
      throw new Error(state.failing);
    }
    return run();
  }

  function chats(): Chat[] {
    return order.map((c) => ({
      ...c,
      pages: pagesOf.get(c.id)!.map((id) => copy(pages.get(id)!)),
    }));
  }

  const backend: WorkspaceBackend = {
    loadWorkspace: () =>
      call("load_workspace", {}, (): LoadedWorkspace => {
        if (state.loadFailing) throw new Error(state.loadFailing);
        return {
          chats: chats().map((chat) => ({
            ...chat,
            pages: chat.pages.map(({ id, title, timestamp, isPinned }) => ({
              id,
              title,
              timestamp,
              isPinned,
            })),
          })),
          activeChatId: active.chat,
          activePageId: active.page,
          imported,
          notice: options.notice ?? null,
          saveError: options.saveError ?? null,
          startChatId: options.startChatId ?? "",
          startPageId: options.startPageId ?? "",
        };
      }),
    loadPage: (id: string) =>
      call("load_page", { id }, () => {
        const page = pages.get(id);
        if (!page) throw new Error(`there is no stored page ${id}`);
        return copy(page);
      }),
    importWorkspace: (workspace: StoredChats) =>
      call("import_workspace", workspace, () => {
        if (imported) return;
        insert(workspace.chats);
        active = { chat: workspace.activeChatId, page: workspace.activePageId };
        imported = true;
      }),
    saveChats: (metadata: WorkspaceMetadata) =>
      call("save_chats", metadata, () => {
        const listed = metadata.chats.map((c) => c.id);
        const rest = order.filter((c) => !listed.includes(c.id));
        for (const chat of metadata.chats) {
          Object.assign(chatRow(chat.id), {
            title: chat.title,
            timestamp: chat.timestamp,
          });
          for (const meta of chat.pages) {
            const page = pages.get(meta.id) ?? storedPage(meta.id);
            pages.set(meta.id, { ...page, ...meta });
            placePage(chat.id, meta.id);
          }
          pagesOf.set(
            chat.id,
            chat.pages.map((p) => p.id),
          );
        }
        const listedRows = listed.map((id) => order.find((c) => c.id === id)!);
        order.splice(0, order.length, ...listedRows, ...rest);
        active = { chat: metadata.activeChatId, page: metadata.activePageId };
      }),
    savePage: (chatId: string, text: string, chat?: NewChatFields) =>
      call("save_page", { chatId, page: text, ...chat }, () => {
        // A new chat goes in front, with its fields; one already there keeps its own.
        if (chat && !order.some((c) => c.id === chatId)) {
          order.unshift({ id: chatId, ...chat });
          pagesOf.set(chatId, []);
        }
        const page = JSON.parse(text) as Page;
        pages.set(page.id, page);
        placePage(chatId, page.id);
      }),
    patchPage: (chatId: string, text: string, order: string[]) =>
      call("patch_page", { chatId, page: text, order }, () => {
        const page = JSON.parse(text) as Page;
        const stored = pages.get(page.id);
        if (!stored) throw new Error(`there is no stored page ${page.id}`);
        const byId = new Map<string, unknown>();
        for (const e of [...stored.elements, ...page.elements]) {
          byId.set((e as { id: string }).id, e);
        }
        const elements = order.map((id) => {
          if (!byId.has(id)) throw new Error(`element ${id} is not stored`);
          return byId.get(id);
        });
        pages.set(page.id, { ...page, elements });
        placePage(chatId, page.id);
      }),
    deleteChat: (id: string) =>
      call("delete_chat", { id }, () => {
        for (const page of pagesOf.get(id) ?? []) pages.delete(page);
        pagesOf.delete(id);
        const i = order.findIndex((c) => c.id === id);
        if (i >= 0) order.splice(i, 1);
      }),
    deletePage: (id: string) =>
      call("delete_page", { id }, () => {
        pages.delete(id);
        for (const [chat, list] of pagesOf) {
          pagesOf.set(
            chat,
            list.filter((p) => p !== id),
          );
        }
      }),
    putFile: (file: StoredFile) =>
      call("put_file", file, () => {
        if (!files.has(file.id)) files.set(file.id, file);
      }),
    getFiles: (ids: string[]) =>
      call("get_files", { ids }, () =>
        ids.flatMap((id) => files.get(id) ?? []),
      ),
  };

  return {
    backend,
    state,
    calls,
    /** The commands sent, without their arguments. */
    commands: () => calls.map((c) => c.cmd),
    /** The stored chats with their full pages, in stored order. */
    chats,
    active: () => ({ ...active }),
    files,
    isImported: () => imported,
  };
}

/** Lets every queued write of a store run to its end. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i++) await Promise.resolve();
}
