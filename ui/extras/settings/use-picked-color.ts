import { useEffect, useState } from "react";
import { readPickedColor, storePickedColor } from "./highlight-color-storage";

/**
 * A highlight colour as the picker shows it: reloaded from storage at each
 * opening, sent to the highlight and stored at every change.
 */
export function usePickedColor(
  open: boolean,
  key: string,
  initial: string,
  send: (color: string) => void,
) {
  const [color, setColor] = useState(initial);

  useEffect(() => {
    if (!open) return;
    const stored = readPickedColor(key);
    if (stored) setColor(stored);
  }, [open, key]);

  const change = (next: string) => {
    setColor(next);
    storePickedColor(key, next);
    send(next);
  };

  return { color, change };
}
