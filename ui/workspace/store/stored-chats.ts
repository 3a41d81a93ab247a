import type { Chat } from "./records";

/** The chats list and the two active ids, as kept between runs. */
export interface StoredChats {
  chats: Chat[];
  activeChatId: string;
  activePageId: string;
}
