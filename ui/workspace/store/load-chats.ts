import type { ChatPersistence, StoredChats } from "./chat-persistence";
import { createChat } from "./records";

export function freshChats(): StoredChats {
  const chat = createChat();
  return {
    chats: [chat],
    activeChatId: chat.id,
    activePageId: chat.pages[0]!.id,
  };
}

/** The stored list with its active ids; one fresh chat when none can be read. */
export function loadChats(persistence: ChatPersistence): StoredChats {
  try {
    const chats = persistence.readChats();
    if (chats) {
      const ids = persistence.readActiveIds();
      return {
        chats,
        activeChatId: ids.chat || chats[0]?.id || "",
        activePageId: ids.page || chats[0]?.pages[0]?.id || "",
      };
    }
  } catch (error) {
    console.error("Failed to load chats:", error);
  }
  return freshChats();
}
