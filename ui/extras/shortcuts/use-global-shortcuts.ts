import { useSyncExternalStore } from "react";
import type { GlobalShortcut } from "./global-shortcut-list";
import {
  currentGlobalShortcuts,
  watchGlobalShortcuts,
} from "./global-shortcuts";

/** The global shortcuts as configured, following every change. */
export function useGlobalShortcuts(): readonly GlobalShortcut[] {
  return useSyncExternalStore(watchGlobalShortcuts, currentGlobalShortcuts);
}
