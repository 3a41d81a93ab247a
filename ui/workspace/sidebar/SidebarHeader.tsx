import { Plus } from "lucide-react";
import type { ReactNode } from "react";
import { Tooltip } from "../tooltip/Tooltip";
import "./SidebarHeader.css";

interface SidebarHeaderProps {
  /** The heading, or the way back. */
  children: ReactNode;
  newTitle: string;
  onNew: () => void;
}

/** A list's header: its heading on the left, its new-item button on the right. */
export function SidebarHeader({
  children,
  newTitle,
  onNew,
}: SidebarHeaderProps) {
  return (
    <div className="sidebar-header">
      {children}
      <Tooltip text={newTitle}>
        <button
          type="button"
          className="sidebar-header__new"
          aria-label={newTitle}
          onClick={onNew}
        >
          <Plus size={16} />
        </button>
      </Tooltip>
    </div>
  );
}
