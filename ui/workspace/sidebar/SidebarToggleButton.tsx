import { ChevronLeft, Menu } from "lucide-react";
import { Tooltip } from "../tooltip/Tooltip";
import "./SidebarToggleButton.css";

interface SidebarToggleButtonProps {
  open: boolean;
  onToggle: () => void;
}

/** Opens and closes the sidebar; while it is open it sits against the panel. */
export function SidebarToggleButton({
  open,
  onToggle,
}: SidebarToggleButtonProps) {
  const label = open ? "Close sidebar" : "Open sidebar";
  return (
    <Tooltip text={label}>
      <button
        type="button"
        className={
          open ? "sidebar-toggle sidebar-toggle--open" : "sidebar-toggle"
        }
        aria-label={label}
        aria-expanded={open}
        data-tour="tutorial-sidebar-toggle"
        data-testid="sidebar-toggle-button"
        onClick={onToggle}
      >
        {open ? <ChevronLeft size={15} /> : <Menu size={15} />}
      </button>
    </Tooltip>
  );
}
