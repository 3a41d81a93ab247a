import "./CircleHighlightView.css";
import { useStoredColor } from "./useStoredColor";

export function CircleHighlightView() {
  const color = useStoredColor(
    "cursor_circle_highlight_color",
    "#FFE066",
    "__setCursorCircleColor",
  );
  return (
    <div className="circle-highlight-view" data-testid="circle-highlight-view">
      <div className="circle-highlight" style={{ background: color }} />
    </div>
  );
}
