import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import {
  readPreference,
  writePreference,
  type StorageKey,
} from "../storage/page-storage";
import type { DISC, RING } from "./highlight-kinds";

declare global {
  interface Window {
    /** Installed by the cursor ring view; the shell passes "#RRGGBB". */
    __setCursorColor?: (color: string) => void;
    /** Installed by the circle highlight view; the shell passes "#RRGGBB". */
    __setCursorCircleColor?: (color: string) => void;
  }
}

export type ColorHookName =
  (typeof RING)["colorHook"] | (typeof DISC)["colorHook"];

function readColor(key: StorageKey, fallback: string): string {
  // Storage can be unavailable (opaque origin, disabled storage): draw the
  // default rather than nothing.
  return readPreference(key) ?? fallback;
}

/**
 * The colour stored under `key` (or `fallback`), which the shell replaces by
 * calling `window[hookName]` while this component is mounted.
 */
export function useStoredColor(
  key: StorageKey,
  fallback: string,
  hookName: ColorHookName,
): string {
  const [color, setColor] = useState(() => readColor(key, fallback));

  // Installed in an effect so that StrictMode's extra unmount leaves the hook
  // of the final mount in place.
  useEffect(() => {
    const hook = (next: string): void => {
      // The shell evaluates this outside any React event: draw before it returns.
      flushSync(() => setColor(next));
      // Where storage refuses, not remembered but still drawn.
      writePreference(key, next);
    };
    window[hookName] = hook;
    return () => {
      if (window[hookName] === hook) delete window[hookName];
    };
  }, [key, hookName]);

  return color;
}
