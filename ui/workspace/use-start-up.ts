import { useEffect, useState } from "react";
import { saveOnExit } from "./quit-save";
import type { ChatStore } from "./store/chat-store";
import { setInitialOpacity } from "./window-actions";

/**
 * Runs the workspace's start-up once on mount; returns whether the workspace
 * has been loaded, which is when the canvas may mount.
 */
export function useStartUp(
  store: ChatStore,
  reapplyTransparentMode: () => Promise<void>,
): boolean {
  const [mounted, setMounted] = useState(false);
  useEffect(() => {
    let live = true;
    const undoSaveOnExit = saveOnExit(store.saveCurrentPage, store.writer);
    void store.start().then(() => {
      if (live) setMounted(true);
    });
    // The window starts clear; a stored transparency mode is then put back.
    void setInitialOpacity().then(reapplyTransparentMode);
    return () => {
      live = false;
      undoSaveOnExit();
    };
  }, [store, reapplyTransparentMode]);
  return mounted;
}
