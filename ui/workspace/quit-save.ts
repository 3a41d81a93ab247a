declare global {
  interface Window {
    /**
     * Called by the native shell before the process exits; it waits for the
     * answer, so anything drawn since the last save reaches storage.
     */
    __inkveilBeforeQuit?: () => Promise<boolean>;
  }
}

/** Saves on page unload and before the app quits; returns the undo. */
export function saveOnExit(save: () => void): () => void {
  const beforeQuit = async () => {
    try {
      save();
      return true;
    } catch (error) {
      console.error("Failed to save before quitting:", error);
      return false;
    }
  };
  window.addEventListener("pagehide", save);
  window.__inkveilBeforeQuit = beforeQuit;
  return () => {
    window.removeEventListener("pagehide", save);
    if (window.__inkveilBeforeQuit === beforeQuit) {
      delete window.__inkveilBeforeQuit;
    }
  };
}
