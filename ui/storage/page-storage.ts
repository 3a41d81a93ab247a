// The one place that touches the pages' persistent storage (the web view's
// local storage, shared by all four windows): every key any page keeps, and
// the calls that read and write them. The drawings themselves live in the
// app's database; what is here is small preferences and, after the one-time
// import, the old chats kept as a backup.

export const StorageKeys = {
  chats: "excalidraw_chats",
  activeChat: "excalidraw_active_chat",
  activePage: "excalidraw_active_page",
  unreadableChatsBackup: "excalidraw_chats_unreadable_backup",
  legacyPages: "excalidraw_pages",
  legacyState: "excalidrawState",
  legacyElements: "excalidrawElements",
  transparentMode: "transparentMode",
  tourCompleted: "inkveil_tutorial_completed",
  exportBackground: "inkveil-export-background",
  updateCheck: "inkveil-update-check",
  // The colour each highlight draws, however it was set (the shell writes it
  // too, through the highlight windows), and the last one picked in settings.
  ringColor: "cursor_highlight_color",
  discColor: "cursor_circle_highlight_color",
  ringColorPicked: "cursorHighlightColor",
  discColorPicked: "circleHighlightColor",
  pointerModes: "inkveil_pointer_modes",
} as const;

export type StorageKey = (typeof StorageKeys)[keyof typeof StorageKeys];

export interface KeyValueStore {
  read(key: StorageKey): string | null;
  write(key: StorageKey, value: string): void;
  remove(key: StorageKey): void;
}

/** Throws what the storage throws (unavailable, over quota); callers decide. */
export const pageStorage: KeyValueStore = {
  read: (key) => window.localStorage.getItem(key),
  write: (key, value) => window.localStorage.setItem(key, value),
  remove: (key) => window.localStorage.removeItem(key),
};

/**
 * A small preference: its stored text, or null when there is none or the
 * storage cannot be read (opaque origin, storage switched off). `failure`, when
 * given, is the console line's lead for that case.
 */
export function readPreference(
  key: StorageKey,
  failure?: string,
): string | null {
  try {
    return pageStorage.read(key);
  } catch (error) {
    if (failure) console.error(failure, error);
    return null;
  }
}

/** Keeps a small preference; where storage refuses, it lasts for this run only. */
export function writePreference(
  key: StorageKey,
  value: string,
  failure?: string,
): void {
  try {
    pageStorage.write(key, value);
  } catch (error) {
    if (failure) console.error(failure, error);
  }
}
