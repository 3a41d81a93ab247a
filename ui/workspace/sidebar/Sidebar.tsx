import { useState } from "react";
import type { Chat } from "../store/records";
import { ChatsList } from "./ChatsList";
import { PagesList } from "./PagesList";
import type { SidebarActions } from "./sidebar-actions";
import { SidebarToggleButton } from "./SidebarToggleButton";
import { useTitleEditing } from "./use-title-editing";
import "./Sidebar.css";

interface SidebarProps {
  chats: readonly Chat[];
  activeChatId: string;
  activePageId: string;
  sidebarOpen: boolean;
  onToggleSidebar: () => void;
  actions: SidebarActions;
}

/**
 * The panel that slides in from the left with the chats, or the active
 * chat's pages, and its toggle button. Its contents stay mounted while closed.
 */
export function Sidebar({
  chats,
  activeChatId,
  activePageId,
  sidebarOpen,
  onToggleSidebar,
  actions,
}: SidebarProps) {
  const [shown, setShown] = useState<"chats" | "pages">("chats");
  const editing = useTitleEditing();
  const activeChat = chats.find((chat) => chat.id === activeChatId);

  return (
    <>
      <SidebarToggleButton open={sidebarOpen} onToggle={onToggleSidebar} />
      <aside
        className={sidebarOpen ? "sidebar sidebar--open" : "sidebar"}
        aria-label="Chats and pages"
        data-testid="sidebar"
        inert={!sidebarOpen}
      >
        {shown === "pages" && activeChat ? (
          <PagesList
            chat={activeChat}
            activePageId={activePageId}
            editing={editing}
            actions={actions}
            onBack={() => setShown("chats")}
          />
        ) : (
          <ChatsList
            chats={chats}
            activeChatId={activeChatId}
            editing={editing}
            actions={actions}
            onChosen={() => setShown("pages")}
          />
        )}
      </aside>
    </>
  );
}
