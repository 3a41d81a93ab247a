import { useShellEvent } from "../bridge";

export interface ShellEventHandlers {
  onShowShortcuts: () => void;
  onShowTutorial: () => void;
  onShowSettings: () => void;
}

/** The shell's requests to open an overlay, heard from mount to unmount. */
export function useShellEvents(handlers: ShellEventHandlers): void {
  useShellEvent("show-shortcuts", () => handlers.onShowShortcuts());
  useShellEvent("show-tutorial", () => handlers.onShowTutorial());
  useShellEvent("show-settings", () => handlers.onShowSettings());
}
