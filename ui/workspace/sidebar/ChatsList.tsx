import { MessageSquare, Pencil, Trash2 } from "lucide-react";
import type { Chat } from "../store/records";
import { countLabel } from "./count-label";
import { formatItemTime } from "./item-time";
import type { SidebarActions } from "./sidebar-actions";
import { SidebarHeader } from "./SidebarHeader";
import { SidebarItem } from "./SidebarItem";
import type { TitleEditing } from "./use-title-editing";

interface ChatsListProps {
  chats: readonly Chat[];
  activeChatId: string;
  editing: TitleEditing;
  actions: SidebarActions;
  /** A chat was chosen: its pages are to be shown. */
  onChosen: () => void;
}

/** Every chat, newest first, with its time and number of pages. */
export function ChatsList({
  chats,
  activeChatId,
  editing,
  actions,
  onChosen,
}: ChatsListProps) {
  const now = Date.now();
  const canDelete = chats.length !== 1;
  return (
    <>
      <SidebarHeader newTitle="New chat" onNew={actions.handleNewChat}>
        <h2 className="sidebar-header__title">
          <MessageSquare size={16} />
          {" Chats"}
        </h2>
      </SidebarHeader>
      <ul className="sidebar-list" data-testid="sidebar-chats">
        {chats.map((chat) => {
          const isEditing = editing.editingId === chat.id;
          return (
            <SidebarItem
              key={chat.id}
              title={chat.title}
              time={formatItemTime(chat.timestamp, now)}
              detail={countLabel(chat.pages.length, "page")}
              active={chat.id === activeChatId}
              editing={editing}
              isEditing={isEditing}
              onRename={actions.handleRenameChat}
              onSelect={() => {
                actions.handleSelectChat(chat.id);
                onChosen();
              }}
              buttons={[
                ...(isEditing
                  ? []
                  : [
                      {
                        title: "Rename",
                        icon: <Pencil size={14} />,
                        onClick: () => editing.start(chat.id, chat.title),
                      },
                    ]),
                {
                  title: "Delete",
                  icon: <Trash2 size={14} />,
                  danger: true,
                  onClick: () => {
                    if (canDelete) void actions.handleDeleteChat(chat.id);
                  },
                },
              ]}
            />
          );
        })}
      </ul>
    </>
  );
}
