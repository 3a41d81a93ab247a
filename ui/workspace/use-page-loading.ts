import { useEffect } from "react";
import { pageScene } from "./canvas/page-scene";
import {
  findActivePage,
  type ChatStore,
  type WorkspaceState,
} from "./store/chat-store";

/**
 * Gives a canvas that has mounted with the active page the page's own view and
 * tool, then hands it the page's image files.
 * Other changes to the list (renames, pins, markers, clearing) leave the
 * canvas alone, so unsaved strokes stay.
 */
export function usePageLoading(store: ChatStore, state: WorkspaceState): void {
  const { canvas, activeChatId, activePageId } = state;
  useEffect(() => {
    if (!canvas) return;
    const page = findActivePage(store.getState());
    if (!page) return;
    canvas.updateScene(pageScene(page));
    void store.filesFor(page).then((files) => {
      if (files.length > 0 && store.getState().canvas === canvas) {
        canvas.addFiles(files);
      }
    });
    return store.warmSaves(canvas);
  }, [store, canvas, activeChatId, activePageId]);
}
