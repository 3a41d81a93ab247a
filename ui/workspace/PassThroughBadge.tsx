import { MousePointerClick } from "lucide-react";
import "./PassThroughBadge.css";

/** The corner note that clicks and keys go to the desktop beneath. */
export function PassThroughBadge() {
  return (
    <div
      className="pass-through-badge"
      role="status"
      data-testid="pass-through-badge"
    >
      <MousePointerClick size={14} aria-hidden="true" />
      <span>Pass-through · Ctrl+Shift+G to draw</span>
    </div>
  );
}
