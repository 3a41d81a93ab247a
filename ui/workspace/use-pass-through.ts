import { useState } from "react";
import { useShellEvent } from "../bridge";
import type { CanvasHandle } from "./canvas/canvas-handle";
import { focusCanvasSoon } from "./canvas/canvas-focus";
import { dismissTooltips } from "./tooltip/dismiss-tooltips";
import { applyTransparentMode } from "./window-actions";

interface PassThroughOptions {
  /** Puts the stored transparency mode back on the window. */
  reapplyTransparentMode: () => Promise<void>;
  /** Runs as pass-through starts, e.g. to close open panels. */
  onStart: () => void;
  /** The mounted canvas, if any. */
  canvas: () => CanvasHandle | null;
}

// Only the view changes: the elements stay as they are, and so does what is saved.
const NOTHING_SELECTED = {
  selectedElementIds: {},
  selectedGroupIds: {},
  editingGroupId: null,
  selectedLinearElement: null,
  editingLinearElement: null,
  hoveredElementIds: {},
};

/**
 * Whether the shell passes every click and key to the desktop beneath. While
 * it does, only the drawing shows: the window is not dimmed (the stored mode
 * is kept and comes back after), nothing is selected, and no tooltip stays up,
 * since the pointer's leaving can no longer reach the page. Back to drawing,
 * the canvas has the keys.
 */
export function usePassThrough({
  reapplyTransparentMode,
  onStart,
  canvas,
}: PassThroughOptions): boolean {
  const [active, setActive] = useState(false);

  const changed = (on: boolean) => {
    setActive(on);
    if (on) {
      dismissTooltips();
      canvas()?.updateScene({ appState: NOTHING_SELECTED });
      onStart();
      void applyTransparentMode(false);
    } else {
      void reapplyTransparentMode();
      focusCanvasSoon();
    }
  };
  useShellEvent("pass-through-changed", (event) =>
    changed(event.payload?.active === true),
  );

  return active;
}
