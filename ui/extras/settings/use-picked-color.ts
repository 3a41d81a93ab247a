import { useEffect, useState } from "react";
import type { StorageKey } from "../../storage/page-storage";
import { readShownColor, storePickedColor } from "./highlight-color-storage";

/**
 * A highlight colour as the picker shows it: at each opening the colour the
 * highlight draws (set here, from the palette or kept from before), sent to
 * the highlight and stored at every change.
 */
export function usePickedColor(
  open: boolean,
  key: StorageKey,
  shownKey: StorageKey,
  initial: string,
  send: (color: string) => void,
) {
  const [color, setColor] = useState(initial);

  useEffect(() => {
    if (!open) return;
    const stored = readShownColor(shownKey, key);
    if (stored) setColor(stored);
  }, [open, key, shownKey]);

  const change = (next: string) => {
    setColor(next);
    storePickedColor(key, next);
    send(next);
  };

  return { color, change };
}
