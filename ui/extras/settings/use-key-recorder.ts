import { useEffect, useEffectEvent } from "react";
import { shortcutFromKey, type RecorderStep } from "./shortcut-from-key";

/**
 * While active, every key press goes to onStep and nowhere else: heard on the
 * window in the capture phase, before the dialog (which would close on
 * Escape) and the canvas.
 */
export function useKeyRecorder(
  active: boolean,
  onStep: (step: RecorderStep) => void,
): void {
  const pressed = useEffectEvent((event: KeyboardEvent) => {
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.repeat) return;
    onStep(shortcutFromKey(event));
  });

  useEffect(() => {
    if (!active) return;
    window.addEventListener("keydown", pressed, true);
    return () => window.removeEventListener("keydown", pressed, true);
  }, [active]);
}
