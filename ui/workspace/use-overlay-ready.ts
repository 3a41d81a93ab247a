import { useEffect, useRef } from "react";
import { invoke } from "../bridge";

export const READY_FAILED = "Failed to report the overlay ready:";

/**
 * Tells the shell once that the overlay is up (its canvas reported, or the
 * page's problem is shown): the small windows' pages load only then, so that
 * they do not slow the overlay's start.
 */
export function useOverlayReady(ready: boolean): void {
  const told = useRef(false);
  useEffect(() => {
    if (!ready || told.current) return;
    told.current = true;
    invoke("overlay_ready").catch((error: unknown) =>
      console.error(READY_FAILED, error),
    );
  }, [ready]);
}
