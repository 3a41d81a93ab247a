import { useEffect } from "react";
import { pageScene } from "./canvas/page-scene";
import {
  findActivePage,
  type ChatStore,
  type WorkspaceState,
} from "./store/chat-store";

/**
 * Loads the active page into the canvas when a canvas reports and whenever
 * the active chat or page changes. Other changes to the list (renames, pins,
 * markers, clearing) leave the canvas alone, so unsaved strokes stay.
 */
export function usePageLoading(store: ChatStore, state: WorkspaceState): void {
  const { canvas, activeChatId, activePageId } = state;
  useEffect(() => {
    if (!canvas) return;
    const page = findActivePage(store.getState());
    if (page) canvas.updateScene(pageScene(page));
  }, [store, canvas, activeChatId, activePageId]);
}
