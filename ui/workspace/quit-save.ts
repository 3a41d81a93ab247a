declare global {
  interface Window {
    /**
     * Called by the native shell before the process exits; it waits for the
     * answer, so anything drawn since the last save reaches the store.
     */
    __inkveilBeforeQuit?: () => Promise<boolean>;
  }
}

/**
 * Saves on page unload and before the app quits; the quit hook resolves once
 * the store has answered every pending write. Returns the undo.
 */
export function saveOnExit(
  save: () => void,
  flush: () => Promise<boolean>,
): () => void {
  const saveNow = () => {
    save();
    void flush();
  };
  const beforeQuit = async () => {
    try {
      save();
      return await flush();
    } catch (error) {
      console.error("Failed to save before quitting:", error);
      return false;
    }
  };
  window.addEventListener("pagehide", saveNow);
  window.__inkveilBeforeQuit = beforeQuit;
  return () => {
    window.removeEventListener("pagehide", saveNow);
    if (window.__inkveilBeforeQuit === beforeQuit) {
      delete window.__inkveilBeforeQuit;
    }
  };
}
