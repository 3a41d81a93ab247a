import type { ChatStore } from "../store/chat-store";

/** What the sidebar's lists may ask of the store. */
export type SidebarActions = Pick<
  ChatStore,
  | "handleSelectChat"
  | "handleNewChat"
  | "handleDeleteChat"
  | "handleRenameChat"
  | "handleSelectPage"
  | "handleNewPage"
  | "handleDeletePage"
  | "handleTogglePin"
  | "handleRenamePage"
>;
