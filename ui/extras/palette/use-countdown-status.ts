import { useEffect, useState } from "react";
import { readCountdownStatus } from "./countdown";
import type { CountdownStatus } from "./countdown-status";

/** The countdown's state, read again at each opening of the palette. */
export function useCountdownStatus(open: boolean): CountdownStatus {
  const [status, setStatus] = useState<CountdownStatus>(null);
  useEffect(() => {
    if (!open) return;
    let current = true;
    void readCountdownStatus().then((next) => {
      if (current) setStatus(next);
    });
    return () => {
      current = false;
      // Unknown until the next opening reads it again.
      setStatus(null);
    };
  }, [open]);
  return status;
}
