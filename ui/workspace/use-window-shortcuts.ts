import { useEffect, useEffectEvent } from "react";
import { windowShortcutFor, type WindowShortcut } from "./shortcut-keys";

type ShortcutActions = Record<WindowShortcut, () => void>;

/** Answers the workspace's combinations wherever the focus is, even in text fields. */
export function useWindowShortcuts(actions: ShortcutActions): void {
  const onKeyDown = useEffectEvent((e: KeyboardEvent) => {
    const shortcut = windowShortcutFor(e);
    if (!shortcut) return;
    e.preventDefault();
    // The canvas kit binds Control+K itself and stops the key on its way up; these
    // combinations are the workspace's, so they end here (other listeners on the
    // window included, which would hand the key on to the canvas).
    e.stopImmediatePropagation();
    actions[shortcut]();
  });

  useEffect(() => {
    // Capture phase: heard before any element below the window, the canvas kit included.
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, []);
}
