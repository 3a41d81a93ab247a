// The one place that touches the page's persistent storage. Everything the
// workspace keeps goes through these three calls, so the backend can change
// without touching the operations. Failures are thrown; callers log them.

export const StorageKeys = {
  chats: "excalidraw_chats",
  activeChat: "excalidraw_active_chat",
  activePage: "excalidraw_active_page",
  unreadableChatsBackup: "excalidraw_chats_unreadable_backup",
  legacyPages: "excalidraw_pages",
  legacyState: "excalidrawState",
  legacyElements: "excalidrawElements",
  transparentMode: "transparentMode",
} as const;

export interface KeyValueStore {
  read(key: string): string | null;
  write(key: string, value: string): void;
  remove(key: string): void;
}

export const pageStorage: KeyValueStore = {
  read: (key) => window.localStorage.getItem(key),
  write: (key, value) => window.localStorage.setItem(key, value),
  remove: (key) => window.localStorage.removeItem(key),
};
