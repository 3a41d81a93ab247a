import "./CursorRingView.css";
import { useStoredColor } from "./useStoredColor";

export function CursorRingView() {
  const color = useStoredColor(
    "cursor_highlight_color",
    "#00ff00",
    "__setCursorColor",
  );
  return (
    <div className="cursor-ring-view" data-testid="cursor-ring-view">
      <div className="cursor-ring" style={{ borderColor: color }} />
    </div>
  );
}
