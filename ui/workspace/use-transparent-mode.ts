import { useCallback, useRef, useState } from "react";
import { StorageKeys, pageStorage } from "../storage/page-storage";
import { applyTransparentMode } from "./window-actions";

function readStoredMode(): boolean {
  try {
    return pageStorage.read(StorageKeys.transparentMode) === "true";
  } catch (error) {
    console.error("Failed to read transparent mode:", error);
    return false;
  }
}

function storeMode(on: boolean): void {
  try {
    pageStorage.write(StorageKeys.transparentMode, on ? "true" : "false");
  } catch (error) {
    console.error("Failed to save transparent mode:", error);
  }
}

/** Transparency mode as last chosen; the window is made to agree at start-up. */
export function useTransparentMode() {
  const [isTransparentMode, setIsTransparentMode] = useState(readStoredMode);
  const mode = useRef(isTransparentMode);

  const toggleTransparentMode = useCallback(async () => {
    const on = !mode.current;
    mode.current = on;
    setIsTransparentMode(on);
    storeMode(on);
    await applyTransparentMode(on);
  }, []);

  /** Re-applies the stored mode to the window (it starts clear). */
  const reapplyTransparentMode = useCallback(
    () => (mode.current ? applyTransparentMode(true) : Promise.resolve()),
    [],
  );

  return { isTransparentMode, toggleTransparentMode, reapplyTransparentMode };
}
