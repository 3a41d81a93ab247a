import type { StoredChats } from "./stored-chats";
import { createChat, createPage, type Chat, type Page } from "./records";
import {
  StorageKeys,
  pageStorage,
  type KeyValueStore,
} from "../../storage/page-storage";
import {
  readStoredChats,
  readStoredList,
  readStoredObject,
  readStoredPage,
} from "./stored-records";

const MIGRATED_CHAT_TITLE = "Migrated Chat";

/**
 * The workspace earlier versions kept in the page's local storage: the chats
 * list with its active ids, behind a chat made from either older format (a
 * pages list; a single drawing). Only reads: the keys stay as a backup.
 * Null when storage holds nothing readable.
 */
export function readLocalWorkspace(
  storage: KeyValueStore = pageStorage,
): StoredChats | null {
  const stored = readChatsList(storage);
  const legacy = readLegacy(storage);
  if (legacy) {
    return {
      chats: [legacy.chat, ...(stored ?? [])],
      activeChatId: legacy.chat.id,
      activePageId: legacy.activePageId,
    };
  }
  if (!stored) return null;
  return {
    chats: stored,
    activeChatId: storage.read(StorageKeys.activeChat) || stored[0]?.id || "",
    activePageId:
      storage.read(StorageKeys.activePage) || stored[0]?.pages[0]?.id || "",
  };
}

// An unreadable list is logged and left where it is, untouched.
function readChatsList(storage: KeyValueStore): Chat[] | null {
  const text = storage.read(StorageKeys.chats);
  if (!text) return null;
  try {
    return readStoredChats(text);
  } catch (error) {
    console.error("Failed to load chats:", error);
    console.warn(
      `Unreadable stored chats were kept under "${StorageKeys.chats}".`,
    );
    return null;
  }
}

interface LegacyChat {
  chat: Chat;
  activePageId: string;
}

function readLegacy(storage: KeyValueStore): LegacyChat | null {
  try {
    return readLegacyPages(storage) ?? readSingleDrawing(storage);
  } catch (error) {
    console.error("Failed to migrate legacy data:", error);
    return null;
  }
}

function readLegacyPages(storage: KeyValueStore): LegacyChat | null {
  const text = storage.read(StorageKeys.legacyPages);
  if (!text) return null;
  const pages = readStoredList(text).map(readStoredPage);
  if (pages.length === 0) return null;
  const chat = { ...createChat(pages), title: MIGRATED_CHAT_TITLE };
  const activePage = storage.read(StorageKeys.activePage);
  return { chat, activePageId: activePage || pages[0]!.id };
}

function readSingleDrawing(storage: KeyValueStore): LegacyChat | null {
  const stateText = storage.read(StorageKeys.legacyState);
  const elementsText = storage.read(StorageKeys.legacyElements);
  if (!stateText && !elementsText) return null;
  const page: Page = { ...createPage(), title: "Migrated Drawing" };
  if (stateText) page.appState = readStoredObject(stateText);
  if (elementsText) page.elements = readStoredList(elementsText);
  const chat = { ...createChat([page]), title: MIGRATED_CHAT_TITLE };
  return { chat, activePageId: page.id };
}
