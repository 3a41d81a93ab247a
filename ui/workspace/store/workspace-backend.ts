import { invoke } from "../../bridge";
import type { Chat } from "./records";
import type { StoredChats } from "./stored-chats";

/** An image file behind image elements, as the canvas hands it over. */
export interface StoredFile {
  id: string;
  mimeType: string;
  dataURL: string;
  created: number;
}

/** The workspace as it starts: the list with each page's list fields, no drawings. */
export interface LoadedWorkspace extends WorkspaceMetadata {
  /** Whether the one-time import of the page's own storage has been done. */
  imported: boolean;
  /** A sentence to show once, or null. */
  notice: string | null;
  /** Why the store can only be read, or null. */
  saveError: string | null;
  /**
   * The stored chat and page this start opens (the last open ones, or an
   * empty newest chat to reuse); empty strings: a fresh chat.
   */
  startChatId?: string;
  startPageId?: string;
}

/** The fields of a chat the store may not hold yet, sent with its first page. */
export interface NewChatFields {
  title: string;
  timestamp: number;
}

export interface PageMetadata {
  id: string;
  title: string;
  timestamp: number;
  isPinned: boolean;
}

export interface ChatMetadata {
  id: string;
  title: string;
  timestamp: number;
  pages: PageMetadata[];
}

/** The chats list without the drawings: order, titles, pins, active ids. */
export interface WorkspaceMetadata {
  chats: ChatMetadata[];
  activeChatId: string;
  activePageId: string;
}

/** The app's workspace store; every call rejects with a readable reason. */
export interface WorkspaceBackend {
  loadWorkspace(): Promise<LoadedWorkspace>;
  /** One stored page record, drawings included. */
  loadPage(id: string): Promise<unknown>;
  importWorkspace(workspace: StoredChats): Promise<void>;
  saveChats(metadata: WorkspaceMetadata): Promise<void>;
  /**
   * `page` is the page record's JSON text. With `chat`, a chat the store does
   * not hold yet is stored in front with the page, in one transaction.
   */
  savePage(chatId: string, page: string, chat?: NewChatFields): Promise<void>;
  /**
   * Writes a stored page's changed elements: `page` is its record's JSON text
   * holding only the added and changed elements, `order` all its element ids
   * in order (the others are taken from the stored record). Rejects, changing
   * nothing, when the stored record lacks one of them.
   */
  patchPage(chatId: string, page: string, order: string[]): Promise<void>;
  deleteChat(id: string): Promise<void>;
  deletePage(id: string): Promise<void>;
  putFile(file: StoredFile): Promise<void>;
  getFiles(ids: string[]): Promise<StoredFile[]>;
}

export function workspaceMetadata(state: StoredChats): WorkspaceMetadata {
  return {
    chats: state.chats.map((chat: Chat) => ({
      id: chat.id,
      title: chat.title,
      timestamp: chat.timestamp,
      pages: chat.pages.map(({ id, title, timestamp, isPinned }) => ({
        id,
        title,
        timestamp,
        isPinned,
      })),
    })),
    activeChatId: state.activeChatId,
    activePageId: state.activePageId,
  };
}

/** The store behind the native bridge. */
export const nativeBackend: WorkspaceBackend = {
  loadWorkspace: () => invoke<LoadedWorkspace>("load_workspace"),
  // The record comes as its stored text: parsed here, off the app's main loop.
  loadPage: async (id) =>
    JSON.parse(await invoke<string>("load_page", { id })) as unknown,
  importWorkspace: async (workspace) => {
    await invoke("import_workspace", { ...workspace });
  },
  saveChats: async (metadata) => {
    await invoke("save_chats", { ...metadata });
  },
  savePage: async (chatId, page, chat) => {
    await invoke(
      "save_page",
      chat
        ? {
            chatId,
            page,
            chatTitle: chat.title,
            chatTimestamp: chat.timestamp,
          }
        : { chatId, page },
    );
  },
  patchPage: async (chatId, page, order) => {
    await invoke("patch_page", { chatId, page, order });
  },
  deleteChat: async (id) => {
    await invoke("delete_chat", { id });
  },
  deletePage: async (id) => {
    await invoke("delete_page", { id });
  },
  putFile: async (file) => {
    await invoke("put_file", { ...file });
  },
  getFiles: async (ids) =>
    (await invoke<{ files: StoredFile[] }>("get_files", { ids })).files,
};
