import type { KeyboardEvent, ReactNode } from "react";
import { TitleField } from "./TitleField";
import type { TitleEditing } from "./use-title-editing";
import { Tooltip } from "../tooltip/Tooltip";
import "./SidebarItem.css";

export interface ItemButton {
  title: string;
  icon: ReactNode;
  onClick: () => void;
  /** Destroys something: kept apart from the others so a slip misses it. */
  danger?: boolean;
}

interface SidebarItemProps {
  title: string;
  time: string;
  /** A third line, such as a chat's page count. */
  detail?: string;
  active: boolean;
  editing: TitleEditing;
  isEditing: boolean;
  onRename: (id: string, title: string) => void;
  onSelect: () => void;
  buttons: ItemButton[];
}

/**
 * One chat or page: its title and time, chosen by a click, with buttons that
 * appear under the pointer and never choose the item themselves.
 */
export function SidebarItem({
  title,
  time,
  detail,
  active,
  editing,
  isEditing,
  onRename,
  onSelect,
  buttons,
}: SidebarItemProps) {
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.target !== e.currentTarget) return;
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      onSelect();
    }
  };
  return (
    <li
      className={active ? "sidebar-item sidebar-item--active" : "sidebar-item"}
      aria-current={active || undefined}
    >
      {isEditing ? (
        <div className="sidebar-item__body">
          <TitleField
            value={editing.editText}
            onChange={editing.change}
            onCommit={() => editing.commit(onRename)}
            onCancel={editing.cancel}
          />
        </div>
      ) : (
        <div
          className="sidebar-item__body"
          role="button"
          tabIndex={0}
          onClick={onSelect}
          onKeyDown={onKeyDown}
        >
          {/* Stored titles are shown as text whatever they hold. */}
          <span className="sidebar-item__title">{String(title)}</span>
          <span className="sidebar-item__meta">{time}</span>
          {detail !== undefined && (
            <span className="sidebar-item__meta">{detail}</span>
          )}
        </div>
      )}
      <div className="sidebar-item__buttons">
        {buttons.map((button) => (
          <Tooltip key={button.title} text={button.title}>
            <button
              type="button"
              className={
                button.danger
                  ? "sidebar-item__button sidebar-item__button--danger"
                  : "sidebar-item__button"
              }
              aria-label={button.title}
              onClick={(e) => {
                e.stopPropagation();
                button.onClick();
              }}
            >
              {button.icon}
            </button>
          </Tooltip>
        ))}
      </div>
    </li>
  );
}
