import { invoke, listen } from "../../bridge";
import {
  DEFAULT_GLOBAL_SHORTCUTS,
  type GlobalShortcut,
} from "./global-shortcut-list";

let current: readonly GlobalShortcut[] = DEFAULT_GLOBAL_SHORTCUTS;
const watchers = new Set<() => void>();
let started = false;

function isShortcutList(value: unknown): value is GlobalShortcut[] {
  return (
    Array.isArray(value) &&
    value.every(
      (s: unknown) =>
        typeof s === "object" &&
        s !== null &&
        typeof (s as GlobalShortcut).id === "string" &&
        typeof (s as GlobalShortcut).display === "string",
    )
  );
}

/** Takes a list the shell sent (an answer or an event); anything else is ignored. */
export function acceptGlobalShortcuts(value: unknown): void {
  if (!isShortcutList(value)) return;
  current = value;
  for (const watcher of [...watchers]) watcher();
}

/** The shortcuts as last reported; the defaults before the first report. */
export function currentGlobalShortcuts(): readonly GlobalShortcut[] {
  return current;
}

/**
 * Follows the shell's shortcuts: the first watcher asks for them once and
 * listens for every change. Returns the function that stops watching.
 */
export function watchGlobalShortcuts(watcher: () => void): () => void {
  watchers.add(watcher);
  if (!started) {
    started = true;
    void listen("shortcuts-changed", (e) => acceptGlobalShortcuts(e.payload))
      .then(() => invoke("get_shortcuts"))
      .then(acceptGlobalShortcuts)
      .catch(() => {
        // No shell (a plain browser) or not the overlay: the defaults stay.
      });
  }
  return () => watchers.delete(watcher);
}
