import { setActiveTool } from "./canvas/active-tool";
import { focusCanvasSoon } from "./canvas/canvas-focus";
import { pressKitHistory } from "./canvas/kit-history";
import type { usePageExport } from "./export/use-page-export";
import type { useAutoNumbering } from "./markers/use-auto-numbering";
import type { ChatStore } from "./store/chat-store";
import type { useOverlayFlags } from "./use-overlay-flags";
import type { usePanels } from "./use-panels";
import type { useTransparentMode } from "./use-transparent-mode";
import {
  setCursorCircleHighlightColor,
  setCursorHighlightColor,
  toggleCursorCircleHighlight,
  toggleCursorHighlight,
  cyclePointerMode,
  setPointerMode,
  moveToNextMonitor,
  togglePassThrough,
  toggleWindowVisibility,
} from "./window-actions";
import { CommandPalette } from "../extras/palette/CommandPalette";
import {
  pauseCountdown,
  resetCountdown,
  startCountdown,
} from "../extras/palette/countdown";
import type { PaletteActions } from "../extras/palette/run-command";
import { SettingsDialog } from "../extras/settings/SettingsDialog";
import { ShortcutsReference } from "../extras/shortcuts/ShortcutsReference";

interface WorkspaceOverlaysProps {
  overlays: ReturnType<typeof useOverlayFlags>;
  store: ChatStore;
  panels: ReturnType<typeof usePanels>;
  transparency: ReturnType<typeof useTransparentMode>;
  autoNumbering: ReturnType<typeof useAutoNumbering>;
  pageExport: ReturnType<typeof usePageExport>;
  startTour: () => void;
}

/** The palette, the shortcuts reference and the settings dialog of the workspace. */
export function WorkspaceOverlays({
  overlays,
  store,
  panels,
  transparency,
  autoNumbering,
  pageExport,
  startTour,
}: WorkspaceOverlaysProps) {
  const paletteActions: PaletteActions = {
    handleNewChat: store.handleNewChat,
    handleNewPage: store.handleNewPage,
    toggleWindowVisibility: () => void toggleWindowVisibility(),
    togglePassThrough: () => void togglePassThrough(),
    moveToNextMonitor: () => void moveToNextMonitor(),
    toggleTransparentMode: () => void transparency.toggleTransparentMode(),
    clearCurrentPage: () => void store.clearCurrentPage(),
    handleToggleAutoNumbering: autoNumbering.handleToggleAutoNumbering,
    resetAutoNumberingForPage: autoNumbering.resetAutoNumberingForPage,
    toggleSidebar: panels.toggleSidebar,
    toggleProperties: panels.toggleProperties,
    openShortcuts: () => overlays.setShortcutsOpen(true),
    setActiveTool: (tool) => setActiveTool(store.getState().canvas, tool),
    toggleCursorHighlight: () => void toggleCursorHighlight(),
    toggleCursorCircleHighlight: () => void toggleCursorCircleHighlight(),
    setCursorHighlightColor: (color) => void setCursorHighlightColor(color),
    setCursorCircleHighlightColor: (color) =>
      void setCursorCircleHighlightColor(color),
    cyclePointerMode: () => void cyclePointerMode(),
    setPointerMode: (mode) => void setPointerMode(mode),
    copyPageAsImage: () => void pageExport.copyAsImage(),
    savePageAs: (format) => void pageExport.saveAs(format),
    setExportBackground: pageExport.setBackground,
    undo: () => pressKitHistory("undo"),
    redo: () => pressKitHistory("redo"),
    openSettings: () => overlays.setSettingsOpen(true),
    startTour,
    startCountdown: (seconds) => void startCountdown(seconds),
    pauseCountdown: () => void pauseCountdown(),
    resetCountdown: () => void resetCountdown(),
  };

  return (
    <>
      <CommandPalette
        open={overlays.paletteOpen}
        onOpenChange={(open) => {
          overlays.setPaletteOpen(open);
          if (!open) focusCanvasSoon();
        }}
        state={{
          sidebarOpen: panels.sidebarOpen,
          showProperties: panels.showProperties,
          isTransparentMode: transparency.isTransparentMode,
          isAutoNumberingEnabled: autoNumbering.isAutoNumberingEnabled,
          exportBackground: pageExport.background,
        }}
        actions={paletteActions}
      />
      <ShortcutsReference
        open={overlays.shortcutsOpen}
        onClose={() => {
          overlays.setShortcutsOpen(false);
          focusCanvasSoon();
        }}
      />
      <SettingsDialog
        open={overlays.settingsOpen}
        onClose={() => {
          overlays.setSettingsOpen(false);
          focusCanvasSoon();
        }}
        setCursorHighlightColor={(color) => void setCursorHighlightColor(color)}
        setCursorCircleHighlightColor={(color) =>
          void setCursorCircleHighlightColor(color)
        }
      />
    </>
  );
}
