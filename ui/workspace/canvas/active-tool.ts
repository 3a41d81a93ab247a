import type { CanvasHandle } from "./canvas-handle";

/** Switches the canvas to a tool; without a canvas there is nothing to switch. */
export function setActiveTool(canvas: CanvasHandle | null, type: string): void {
  canvas?.setActiveTool(type);
}
