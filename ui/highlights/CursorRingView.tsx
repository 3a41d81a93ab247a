import "./CursorRingView.css";
import { RING } from "./highlight-kinds";
import { useStoredColor } from "./useStoredColor";

export function CursorRingView() {
  const color = useStoredColor(
    RING.shownColorKey,
    RING.defaultColor,
    RING.colorHook,
  );
  return (
    <div className="cursor-ring-view" data-testid="cursor-ring-view">
      <div className="cursor-ring" style={{ borderColor: color }} />
    </div>
  );
}
