import "./CircleHighlightView.css";

export function CircleHighlightView() {
  return (
    <div
      className="circle-highlight-view"
      data-testid="circle-highlight-view"
    />
  );
}
