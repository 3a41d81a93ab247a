import type { Chat } from "./records";
import { StorageKeys, pageStorage, type KeyValueStore } from "./storage";
import { readStoredChats } from "./stored-records";

/** The chats list and the two active ids as found in (or made for) storage. */
export interface StoredChats {
  chats: Chat[];
  activeChatId: string;
  activePageId: string;
}

/**
 * Reads and writes the chats list and the active ids, logging each failure with
 * its fixed text. A stored list that could not be parsed is never overwritten
 * silently: its text is set aside under a backup key before the first write.
 */
export class ChatPersistence {
  private unreadable: string | null = null;

  constructor(
    readonly storage: KeyValueStore = pageStorage,
    private readonly now: () => number = Date.now,
  ) {}

  /** The stored list, or null when none is stored. Throws when it cannot be read. */
  readChats(): Chat[] | null {
    const text = this.storage.read(StorageKeys.chats);
    if (!text) return null;
    try {
      const chats = readStoredChats(text);
      this.unreadable = null;
      return chats;
    } catch (error) {
      this.unreadable = text;
      throw error;
    }
  }

  readActiveIds(): { chat: string; page: string } {
    return {
      chat: this.storage.read(StorageKeys.activeChat) ?? "",
      page: this.storage.read(StorageKeys.activePage) ?? "",
    };
  }

  writeChats(chats: Chat[]): void {
    try {
      this.setUnreadableAside();
      this.storage.write(StorageKeys.chats, JSON.stringify(chats));
    } catch (error) {
      console.error("Failed to save chats:", error);
    }
  }

  writeActiveChatId(id: string): void {
    try {
      this.storage.write(StorageKeys.activeChat, id);
    } catch (error) {
      console.error("Failed to save active chat ID:", error);
    }
  }

  writeActivePageId(id: string): void {
    try {
      this.storage.write(StorageKeys.activePage, id);
    } catch (error) {
      console.error("Failed to save active page ID:", error);
    }
  }

  // Throws (so the list is not written) when the text cannot be kept.
  private setUnreadableAside(): void {
    const text = this.unreadable;
    if (text === null) return;
    const base = StorageKeys.unreadableChatsBackup;
    const existing = this.storage.read(base);
    const key = existing && existing !== text ? `${base}_${this.now()}` : base;
    if (existing !== text) {
      try {
        this.storage.write(key, text);
      } catch (cause) {
        throw new Error(
          "The unreadable stored chats could not be kept aside, so they were not overwritten",
          { cause },
        );
      }
    }
    this.unreadable = null;
    console.warn(`Unreadable stored chats were kept under "${key}".`);
  }
}
