import "./CursorRingView.css";

export function CursorRingView() {
  return <div className="cursor-ring-view" data-testid="cursor-ring-view" />;
}
