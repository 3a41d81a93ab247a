import { useEffect } from "react";
import {
  dropOnCanvas,
  pasteNeedsShell,
  readClipboardImage,
} from "./clipboard-image";

const CONTAINER = ".excalidraw-container";

function isWritable(element: Element | null): boolean {
  return (
    element instanceof HTMLInputElement ||
    element instanceof HTMLTextAreaElement ||
    (element instanceof HTMLElement && element.isContentEditable)
  );
}

/**
 * Pastes into the canvas that brought no data of their own insert the image
 * on the system clipboard, if any, at the pointer.
 */
export function useClipboardImages(ready: boolean): void {
  useEffect(() => {
    if (!ready) return;
    let pointer = { x: window.innerWidth / 2, y: window.innerHeight / 2 };
    const moved = (event: PointerEvent) => {
      pointer = { x: event.clientX, y: event.clientY };
    };
    const pasted = (event: ClipboardEvent) => {
      const container = document.querySelector<HTMLElement>(CONTAINER);
      const active = document.activeElement;
      if (!container || !container.contains(active) || isWritable(active)) {
        return;
      }
      if (!pasteNeedsShell(event.clipboardData)) return;
      // The canvas would paste the file list as text; the shell reads the image instead.
      event.preventDefault();
      event.stopImmediatePropagation();
      const at = pointer;
      readClipboardImage().then(
        (file) => {
          if (file) dropOnCanvas(container, file, at.x, at.y);
        },
        (error: unknown) =>
          console.error("Failed to read the clipboard image:", error),
      );
    };
    window.addEventListener("pointermove", moved, true);
    window.addEventListener("paste", pasted, true);
    return () => {
      window.removeEventListener("pointermove", moved, true);
      window.removeEventListener("paste", pasted, true);
    };
  }, [ready]);
}
