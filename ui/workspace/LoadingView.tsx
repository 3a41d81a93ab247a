import "./LoadingView.css";

/** Stands in for the canvas until the workspace has started. */
export function LoadingView() {
  return (
    <div className="loading" data-testid="loading-view">
      <div className="loading-spinner" />
      <p>Loading...</p>
    </div>
  );
}
