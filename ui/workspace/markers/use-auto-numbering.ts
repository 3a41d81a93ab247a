import { useCallback, useEffect, useState } from "react";
import type { CanvasHandle } from "../canvas/canvas-handle";
import type { ChatStore } from "../store/chat-store";
import { markerGroupIds } from "./marker-group-ids";
import { placeMarker } from "./place-marker";

/**
 * The auto-numbering switch (off at every load, one for all pages) and, while
 * it is on, a marker for every release on the shown canvas that is not a drag.
 */
export function useAutoNumbering(
  store: ChatStore,
  canvas: CanvasHandle | null,
) {
  const [isAutoNumberingEnabled, setEnabled] = useState(false);
  const [nextGroupId] = useState(() => markerGroupIds());

  // Each new canvas (a switch of page or chat) is listened to afresh.
  useEffect(() => {
    if (!isAutoNumberingEnabled || !canvas) return;
    return canvas.onPointerUp((_activeTool, pointerDownState, event) => {
      if (pointerDownState.drag.hasOccurred) return;
      const release = { clientX: event.clientX, clientY: event.clientY };
      void placeMarker(store, canvas, release, nextGroupId);
    });
  }, [isAutoNumberingEnabled, canvas, store, nextGroupId]);

  const handleToggleAutoNumbering = useCallback(
    () => setEnabled((on) => !on),
    [],
  );
  const resetAutoNumberingForPage = useCallback(
    () =>
      store.updateActivePageData((page) => ({ ...page, nextAutoNumber: 1 })),
    [store],
  );

  return {
    isAutoNumberingEnabled,
    handleToggleAutoNumbering,
    resetAutoNumberingForPage,
  };
}
