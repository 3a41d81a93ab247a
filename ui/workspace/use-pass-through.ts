import { useState } from "react";
import { useShellEvent } from "../bridge";
import { focusCanvasSoon } from "./canvas/canvas-focus";
import { applyTransparentMode } from "./window-actions";

interface PassThroughOptions {
  /** Puts the stored transparency mode back on the window. */
  reapplyTransparentMode: () => Promise<void>;
  /** Runs as pass-through starts, e.g. to close open panels. */
  onStart: () => void;
}

/**
 * Whether the shell passes every click and key to the desktop beneath. While
 * it does, the window is not dimmed (the stored mode is kept and comes back
 * after), and back to drawing the canvas has the keys.
 */
export function usePassThrough({
  reapplyTransparentMode,
  onStart,
}: PassThroughOptions): boolean {
  const [active, setActive] = useState(false);

  const changed = (on: boolean) => {
    setActive(on);
    if (on) {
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
