import { useEffect, useRef } from "react";
import { checkForUpdate, type SkippedVersion } from "./check-for-update";
import { updateCheckEnabled } from "./update-check-preference";
import { BUILD_UPDATE_SETTINGS, type UpdateSettings } from "./update-settings";

export const UPDATE_CHECK_DELAY_MS = 2000;

/**
 * Checks for a newer release 2 s after each time `enabled` turns true, unless
 * the check is switched off in the settings or the build names no address.
 */
export function useUpdateCheck(
  enabled: boolean,
  settings: UpdateSettings = BUILD_UPDATE_SETTINGS,
): void {
  const skipped = useRef<SkippedVersion>({ version: "" });
  useEffect(() => {
    if (!enabled) return;
    const timer = window.setTimeout(() => {
      // Read when the timer fires: a switch turned off in the meantime holds.
      if (!settings.latestVersionUrl || !updateCheckEnabled()) return;
      void checkForUpdate(settings, skipped.current);
    }, UPDATE_CHECK_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [enabled, settings]);
}
