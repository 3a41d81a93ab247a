import { useEffect } from "react";
import type { CanvasHandle } from "./canvas/canvas-handle";
import { AutosaveTimer } from "./store/autosave-timer";
import type { ChatStore } from "./store/chat-store";

/** Saves the shown page while the user draws on it, and each finished element at once. */
export function useAutosave(
  store: ChatStore,
  canvas: CanvasHandle | null,
): void {
  useEffect(() => {
    if (!canvas) return;
    const timer = new AutosaveTimer(store.saveCurrentPage);
    const stopChanges = canvas.onSceneChange(() => timer.changed());
    const stopReleases = canvas.onPointerUp(() => timer.released());
    return () => {
      stopChanges();
      stopReleases();
      timer.cancel();
    };
  }, [store, canvas]);
}
