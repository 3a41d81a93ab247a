import { useEffect } from "react";
import { pageScene } from "./canvas/page-scene";
import {
  findActivePage,
  type ChatStore,
  type WorkspaceState,
} from "./store/chat-store";

/**
 * Loads the active page into the canvas when a canvas reports and whenever
 * the active chat or page changes, then hands it the page's image files.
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
