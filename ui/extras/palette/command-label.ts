import type { PaletteCommand } from "./commands";
import type { CountdownStatus } from "./countdown-status";

export interface PaletteState {
  sidebarOpen: boolean;
  showProperties: boolean;
  isTransparentMode: boolean;
  isAutoNumberingEnabled: boolean;
  /** The background copied and saved page images get. */
  exportBackground: "transparent" | "white";
}

/** The entry's text for the current workspace and countdown state. */
export function commandLabel(
  command: PaletteCommand,
  state: PaletteState,
  countdown: CountdownStatus = null,
): string {
  switch (command.id) {
    case "toggle-transparency":
      return state.isTransparentMode
        ? "Disable transparency"
        : "Enable transparency";
    case "toggle-sidebar":
      return state.sidebarOpen ? "Close sidebar" : "Open sidebar";
    case "toggle-properties":
      return state.showProperties
        ? "Hide properties panel"
        : "Show properties panel";
    case "toggle-auto-numbering":
      return state.isAutoNumberingEnabled
        ? "Disable auto numbering"
        : "Enable auto numbering";
    case "export-background":
      return state.exportBackground === "transparent"
        ? "Use white background for page images"
        : "Use transparent background for page images";
    case "timer-pause":
      // The tray's texts; unknown state names both.
      if (countdown === "paused") return "Resume timer";
      if (countdown === null) return "Pause or resume timer";
      return "Pause timer";
    default:
      return command.label;
  }
}

/**
 * Whether the entry can run now. As in the tray: a countdown starts only
 * while none runs, pause and reset only while one does. Unknown state
 * leaves every entry enabled.
 */
export function commandEnabled(
  command: PaletteCommand,
  countdown: CountdownStatus,
): boolean {
  if (countdown === null) return true;
  const running = countdown !== "idle";
  if (command.seconds !== undefined) return !running;
  if (command.id === "timer-pause" || command.id === "timer-reset") {
    return running;
  }
  return true;
}
