import { useEffect, useEffectEvent } from "react";
import { windowShortcutFor, type WindowShortcut } from "./shortcut-keys";

type ShortcutActions = Record<WindowShortcut, () => void>;

/** Answers the workspace's combinations wherever the focus is, even in text fields. */
export function useWindowShortcuts(actions: ShortcutActions): void {
  const onKeyDown = useEffectEvent((e: KeyboardEvent) => {
    const shortcut = windowShortcutFor(e);
    if (!shortcut) return;
    e.preventDefault();
    actions[shortcut]();
  });

  useEffect(() => {
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
