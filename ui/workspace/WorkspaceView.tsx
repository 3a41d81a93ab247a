import "./WorkspaceView.css";

export function WorkspaceView() {
  return <div className="workspace-view" data-testid="workspace-view" />;
}
