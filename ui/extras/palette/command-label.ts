import type { PaletteCommand } from "./commands";

export interface PaletteState {
  sidebarOpen: boolean;
  showProperties: boolean;
  isTransparentMode: boolean;
  isAutoNumberingEnabled: boolean;
}

/** The entry's text for the current workspace state. */
export function commandLabel(
  command: PaletteCommand,
  state: PaletteState,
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
    default:
      return command.label;
  }
}
