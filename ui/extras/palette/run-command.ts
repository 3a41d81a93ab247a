import { HIGHLIGHT_COLORS } from "./highlight-colors";
import type { PaletteCommand } from "./commands";

export type PointerMode = "off" | "laser" | "spotlight" | "magnifier";

/** The workspace operations the entries run. Results are not awaited. */
export interface PaletteActions {
  handleNewChat: () => void;
  handleNewPage: () => void;
  toggleWindowVisibility: () => void;
  togglePassThrough: () => void;
  moveToNextMonitor: () => void;
  toggleTransparentMode: () => void;
  clearCurrentPage: () => void;
  handleToggleAutoNumbering: () => void;
  resetAutoNumberingForPage: () => void;
  toggleSidebar: () => void;
  toggleProperties: () => void;
  openShortcuts: () => void;
  setActiveTool: (toolType: string) => void;
  toggleCursorHighlight: () => void;
  toggleCursorCircleHighlight: () => void;
  setCursorHighlightColor: (color: string) => void;
  setCursorCircleHighlightColor: (color: string) => void;
  cyclePointerMode: () => void;
  setPointerMode: (mode: PointerMode) => void;
  copyPageAsImage: () => void;
  savePageAs: (format: "png" | "svg") => void;
  setExportBackground: (background: "transparent" | "white") => void;
  undo: () => void;
  redo: () => void;
  openSettings: () => void;
  startTour: () => void;
  startCountdown: (seconds: number) => void;
  pauseCountdown: () => void;
  resetCountdown: () => void;
}

/** What the entries may read of the workspace while they run. */
export interface RunState {
  exportBackground: "transparent" | "white";
}

const OPERATIONS: Record<
  string,
  (actions: PaletteActions, state: RunState) => void
> = {
  "new-chat": (a) => a.handleNewChat(),
  "new-page": (a) => a.handleNewPage(),
  "toggle-window-visibility": (a) => a.toggleWindowVisibility(),
  "toggle-pass-through": (a) => a.togglePassThrough(),
  "move-to-next-monitor": (a) => a.moveToNextMonitor(),
  "toggle-transparency": (a) => a.toggleTransparentMode(),
  "clear-canvas": (a) => a.clearCurrentPage(),
  "toggle-auto-numbering": (a) => a.handleToggleAutoNumbering(),
  "reset-auto-numbering": (a) => a.resetAutoNumberingForPage(),
  "copy-page-image": (a) => a.copyPageAsImage(),
  "save-page-png": (a) => a.savePageAs("png"),
  "save-page-svg": (a) => a.savePageAs("svg"),
  "export-background": (a, state) =>
    a.setExportBackground(
      state.exportBackground === "transparent" ? "white" : "transparent",
    ),
  undo: (a) => a.undo(),
  redo: (a) => a.redo(),
  "timer-pause": (a) => a.pauseCountdown(),
  "timer-reset": (a) => a.resetCountdown(),
  "open-settings": (a) => a.openSettings(),
  "start-tour": (a) => a.startTour(),
  "toggle-sidebar": (a) => a.toggleSidebar(),
  "toggle-properties": (a) => a.toggleProperties(),
  "show-shortcuts": (a) => a.openShortcuts(),
  "cursor-highlight-toggle": (a) => a.toggleCursorHighlight(),
  "cursor-circle-highlight-toggle": (a) => a.toggleCursorCircleHighlight(),
  "cursor-color-green": (a) =>
    a.setCursorHighlightColor(HIGHLIGHT_COLORS.green),
  "cursor-color-yellow": (a) =>
    a.setCursorHighlightColor(HIGHLIGHT_COLORS.yellow),
  "cursor-color-red": (a) => a.setCursorHighlightColor(HIGHLIGHT_COLORS.red),
  "cursor-circle-color-green": (a) =>
    a.setCursorCircleHighlightColor(HIGHLIGHT_COLORS.green),
  "cursor-circle-color-yellow": (a) =>
    a.setCursorCircleHighlightColor(HIGHLIGHT_COLORS.yellow),
  "cursor-circle-color-red": (a) =>
    a.setCursorCircleHighlightColor(HIGHLIGHT_COLORS.red),
  "pointer-mode-next": (a) => a.cyclePointerMode(),
  "pointer-mode-laser": (a) => a.setPointerMode("laser"),
  "pointer-mode-spotlight": (a) => a.setPointerMode("spotlight"),
  "pointer-mode-magnifier": (a) => a.setPointerMode("magnifier"),
  "pointer-mode-off": (a) => a.setPointerMode("off"),
};

/**
 * Starts the entry's operation: its tool or its countdown if it has one, else
 * the one for its id.
 */
export function runCommand(
  command: PaletteCommand,
  actions: PaletteActions,
  state: RunState,
): void {
  if (command.toolType) actions.setActiveTool(command.toolType);
  else if (command.seconds !== undefined)
    actions.startCountdown(command.seconds);
  else OPERATIONS[command.id]?.(actions, state);
}
