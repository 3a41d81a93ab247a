import { useEffect, useState } from "react";
import {
  canvasPasteTarget,
  isPasteKey,
  kitPasteText,
  pasteOnCanvas,
  pasteTextOnCanvas,
  readClipboard,
} from "./clipboard-paste";

/** A paste the engine started right after the page took one is the same paste. */
const SAME_PASTE_MS = 1000;
/** How long the note of a refused paste stays unless dismissed. */
const NOTE_MS = 8000;

/**
 * Pastes over the canvas, from any program: Ctrl+V there is taken by the page
 * (the engine's own paste is stopped at the key, so nothing lands twice), the
 * shell reads the system clipboard and its image or text goes to the canvas at
 * the pointer. A paste the engine starts otherwise (another key, a menu) is
 * taken the same way. Text fields, the kit's own text editing among them, keep
 * the engine's paste. Answers the note to show when a paste was refused.
 */
export function useClipboardPaste(ready: boolean): {
  note: string | null;
  dismissNote: () => void;
} {
  const [note, setNote] = useState<string | null>(null);

  useEffect(() => {
    if (note === null) return;
    const timer = setTimeout(() => setNote(null), NOTE_MS);
    return () => clearTimeout(timer);
  }, [note]);

  useEffect(() => {
    if (!ready) return;
    let pointer = { x: window.innerWidth / 2, y: window.innerHeight / 2 };
    let takenAt = -Infinity;
    const take = (container: HTMLElement) => {
      takenAt = performance.now();
      const at = pointer;
      setNote(null);
      readClipboard().then(
        (contents) => pasteOnCanvas(container, contents, at.x, at.y),
        (error: unknown) => {
          const reason = error instanceof Error ? error.message : String(error);
          console.error("Failed to read the clipboard:", reason);
          setNote(`Nothing was pasted: ${reason}.`);
        },
      );
    };
    const moved = (event: PointerEvent) => {
      pointer = { x: event.clientX, y: event.clientY };
    };
    const keyed = (event: KeyboardEvent) => {
      if (!event.isTrusted || !isPasteKey(event)) return;
      const container = canvasPasteTarget();
      if (!container) return;
      // Stops the engine's paste, which sees only part of the clipboard. A
      // held key pastes once.
      event.preventDefault();
      if (!event.repeat) take(container);
    };
    const pasted = (event: ClipboardEvent) => {
      const container = canvasPasteTarget();
      if (!container) return;
      if (!event.isTrusted) {
        // A paste the page made: the kit's own clipboard text goes to the kit
        // in the form it reads fast (the page's own pastes are in it already).
        const text = event.clipboardData?.getData("text/plain") ?? "";
        if (kitPasteText(text) === text) return;
        event.preventDefault();
        event.stopImmediatePropagation();
        pasteTextOnCanvas(text);
        return;
      }
      event.preventDefault();
      event.stopImmediatePropagation();
      if (performance.now() - takenAt > SAME_PASTE_MS) take(container);
    };
    window.addEventListener("pointermove", moved, true);
    window.addEventListener("keydown", keyed, true);
    window.addEventListener("paste", pasted, true);
    return () => {
      window.removeEventListener("pointermove", moved, true);
      window.removeEventListener("keydown", keyed, true);
      window.removeEventListener("paste", pasted, true);
    };
  }, [ready]);

  return { note, dismissNote: () => setNote(null) };
}
