import { ArrowLeft, Pencil, Pin, PinOff, Trash2 } from "lucide-react";
import type { Chat, Page } from "../store/records";
import { formatItemTime } from "./item-time";
import { groupPagesByAge } from "./page-groups";
import { PageGroupHeading } from "./PageGroupHeading";
import type { SidebarActions } from "./sidebar-actions";
import { SidebarHeader } from "./SidebarHeader";
import { SidebarItem, type ItemButton } from "./SidebarItem";
import type { TitleEditing } from "./use-title-editing";
import "./PagesList.css";

interface PagesListProps {
  chat: Chat;
  activePageId: string;
  editing: TitleEditing;
  actions: SidebarActions;
  onBack: () => void;
}

/** The active chat's pages under their time groups, pinned ones first. */
export function PagesList({
  chat,
  activePageId,
  editing,
  actions,
  onBack,
}: PagesListProps) {
  const now = Date.now();
  const canDelete = chat.pages.length !== 1;

  const buttonsFor = (page: Page): ItemButton[] => [
    page.isPinned
      ? {
          title: "Unpin",
          icon: <PinOff size={14} />,
          onClick: () => actions.handleTogglePin(page.id),
        }
      : {
          title: "Pin",
          icon: <Pin size={14} />,
          onClick: () => actions.handleTogglePin(page.id),
        },
    ...(editing.editingId === page.id
      ? []
      : [
          {
            title: "Rename",
            icon: <Pencil size={14} />,
            onClick: () => editing.start(page.id, page.title),
          },
        ]),
    {
      title: "Delete",
      icon: <Trash2 size={14} />,
      danger: true,
      onClick: () => {
        if (canDelete) actions.handleDeletePage(page.id);
      },
    },
  ];

  return (
    <>
      <SidebarHeader newTitle="New page" onNew={actions.handleNewPage}>
        <button
          type="button"
          className="sidebar-header__back"
          title="Back to chats"
          aria-label="Back to chats"
          onClick={onBack}
        >
          <ArrowLeft size={16} />
          {" Chats"}
        </button>
      </SidebarHeader>
      <div className="sidebar-list" data-testid="sidebar-pages">
        {groupPagesByAge(chat.pages, now).map((group) => (
          <section
            key={group.key}
            className="page-group"
            data-testid={`page-group-${group.key}`}
          >
            <PageGroupHeading group={group} />
            <ul className="page-group__pages">
              {group.pages.map((page) => (
                <SidebarItem
                  key={page.id}
                  title={page.title}
                  time={formatItemTime(page.timestamp, now)}
                  active={page.id === activePageId}
                  editing={editing}
                  isEditing={editing.editingId === page.id}
                  onRename={actions.handleRenamePage}
                  onSelect={() => actions.handleSelectPage(page.id)}
                  buttons={buttonsFor(page)}
                />
              ))}
            </ul>
          </section>
        ))}
      </div>
    </>
  );
}
