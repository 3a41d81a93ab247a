import { useEffect, useRef } from "react";
import { checkForUpdate, type SkippedVersion } from "./check-for-update";
import { BUILD_UPDATE_SETTINGS } from "./update-settings";

export const UPDATE_CHECK_DELAY_MS = 2000;

/** Checks for a newer release 2 s after each time `enabled` turns true. */
export function useUpdateCheck(enabled: boolean): void {
  const skipped = useRef<SkippedVersion>({ version: "" });
  useEffect(() => {
    if (!enabled) return;
    const timer = window.setTimeout(
      () => void checkForUpdate(BUILD_UPDATE_SETTINGS, skipped.current),
      UPDATE_CHECK_DELAY_MS,
    );
    return () => window.clearTimeout(timer);
  }, [enabled]);
}
