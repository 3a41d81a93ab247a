import type { ChatPersistence, StoredChats } from "./chat-persistence";
import { createChat, createPage, type Chat, type Page } from "./records";
import { StorageKeys } from "./storage";
import {
  readStoredList,
  readStoredObject,
  readStoredPage,
} from "./stored-records";

const MIGRATED_CHAT_TITLE = "Migrated Chat";

/**
 * Moves data of the two older formats (a pages list; a single drawing) into a
 * chat, once. Returns null when there is nothing to migrate or it cannot be read.
 */
export function migrateLegacyData(
  persistence: ChatPersistence,
): StoredChats | null {
  try {
    return migratePages(persistence) ?? migrateSingleDrawing(persistence);
  } catch (error) {
    console.error("Failed to migrate legacy data:", error);
    return null;
  }
}

function migratePages(persistence: ChatPersistence): StoredChats | null {
  const { storage } = persistence;
  const text = storage.read(StorageKeys.legacyPages);
  const storedActivePage = storage.read(StorageKeys.activePage);
  if (!text) return null;
  const pages = readStoredList(text).map(readStoredPage);
  if (pages.length === 0) return null;

  const chat = { ...createChat(pages), title: MIGRATED_CHAT_TITLE };
  storage.remove(StorageKeys.legacyPages);
  storage.remove(StorageKeys.activePage);
  return settle(persistence, chat, storedActivePage || pages[0]!.id);
}

function migrateSingleDrawing(
  persistence: ChatPersistence,
): StoredChats | null {
  const { storage } = persistence;
  const stateText = storage.read(StorageKeys.legacyState);
  const elementsText = storage.read(StorageKeys.legacyElements);
  if (!stateText && !elementsText) return null;

  const page: Page = { ...createPage(), title: "Migrated Drawing" };
  if (stateText) page.appState = readStoredObject(stateText);
  if (elementsText) page.elements = readStoredList(elementsText);
  const chat = { ...createChat([page]), title: MIGRATED_CHAT_TITLE };
  storage.remove(StorageKeys.legacyState);
  storage.remove(StorageKeys.legacyElements);
  return settle(persistence, chat, page.id);
}

// A list stored beside the legacy keys is kept behind the migrated chat.
function settle(
  persistence: ChatPersistence,
  chat: Chat,
  activePageId: string,
): StoredChats {
  const chats = [chat, ...storedChatsBeside(persistence)];
  persistence.writeChats(chats);
  persistence.writeActiveChatId(chat.id);
  persistence.writeActivePageId(activePageId);
  return { chats, activeChatId: chat.id, activePageId };
}

function storedChatsBeside(persistence: ChatPersistence): Chat[] {
  try {
    return persistence.readChats() ?? [];
  } catch (error) {
    console.error("Failed to load chats:", error);
    return [];
  }
}
