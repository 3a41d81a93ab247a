import "./CanvasError.css";

/** Shown in place of a page the canvas cannot show, with the reason. */
export function CanvasError({ detail }: { detail: string }) {
  return (
    <div className="canvas-error" role="alert" data-testid="canvas-error">
      <p>This page cannot be shown.</p>
      <p className="canvas-error-detail">{detail}</p>
    </div>
  );
}
