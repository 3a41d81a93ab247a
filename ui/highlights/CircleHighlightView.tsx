import "./CircleHighlightView.css";
import { DISC } from "./highlight-kinds";
import { useStoredColor } from "./useStoredColor";

export function CircleHighlightView() {
  const color = useStoredColor(
    DISC.shownColorKey,
    DISC.defaultColor,
    DISC.colorHook,
  );
  return (
    <div className="circle-highlight-view" data-testid="circle-highlight-view">
      <div className="circle-highlight" style={{ background: color }} />
    </div>
  );
}
