import { describe, expect, it, vi } from "vitest";
import { PALETTE_COMMANDS } from "./commands";
import { countdownStartCommand } from "./countdown-commands";
import { runCommand, type PaletteActions } from "./run-command";

function recordingActions() {
  const calls: unknown[][] = [];
  const actions = new Proxy({} as PaletteActions, {
    get: (_, name) =>
      vi.fn((...args: unknown[]) => calls.push([name, ...args])),
  });
  return { actions, calls };
}

const WHITE = { exportBackground: "white" } as const;

describe("runCommand", () => {
  it("runs one operation per entry: the tool or the countdown when it has one", () => {
    const ran = PALETTE_COMMANDS.map((command) => {
      const { actions, calls } = recordingActions();
      runCommand(command, actions, WHITE);
      return [command.id, ...calls];
    });
    expect(ran).toEqual([
      ["new-chat", ["handleNewChat"]],
      ["new-page", ["handleNewPage"]],
      ["toggle-window-visibility", ["toggleWindowVisibility"]],
      ["toggle-pass-through", ["togglePassThrough"]],
      ["move-to-next-monitor", ["moveToNextMonitor"]],
      ["toggle-transparency", ["toggleTransparentMode"]],
      ["undo", ["undo"]],
      ["redo", ["redo"]],
      ["clear-canvas", ["clearCurrentPage"]],
      ["toggle-auto-numbering", ["handleToggleAutoNumbering"]],
      ["reset-auto-numbering", ["resetAutoNumberingForPage"]],
      ["copy-page-image", ["copyPageAsImage"]],
      ["save-page-png", ["savePageAs", "png"]],
      ["save-page-svg", ["savePageAs", "svg"]],
      ["export-background", ["setExportBackground", "transparent"]],
      ["timer-start-5", ["startCountdown", 300]],
      ["timer-start-10", ["startCountdown", 600]],
      ["timer-start-15", ["startCountdown", 900]],
      ["timer-start-25", ["startCountdown", 1500]],
      ["timer-start-45", ["startCountdown", 2700]],
      ["timer-start-60", ["startCountdown", 3600]],
      ["timer-pause", ["pauseCountdown"]],
      ["timer-reset", ["resetCountdown"]],
      ["toggle-sidebar", ["toggleSidebar"]],
      ["toggle-properties", ["toggleProperties"]],
      ["show-shortcuts", ["openShortcuts"]],
      ["open-settings", ["openSettings"]],
      ["start-tour", ["startTour"]],
      ["tool-selection", ["setActiveTool", "selection"]],
      ["tool-rectangle", ["setActiveTool", "rectangle"]],
      ["tool-freedraw", ["setActiveTool", "freedraw"]],
      ["tool-text", ["setActiveTool", "text"]],
      ["tool-eraser", ["setActiveTool", "eraser"]],
      ["tool-arrow", ["setActiveTool", "arrow"]],
      ["tool-line", ["setActiveTool", "line"]],
      ["tool-ellipse", ["setActiveTool", "ellipse"]],
      ["tool-diamond", ["setActiveTool", "diamond"]],
      ["tool-image", ["setActiveTool", "image"]],
      ["tool-hand", ["setActiveTool", "hand"]],
      ["tool-laser", ["setActiveTool", "laser"]],
      ["cursor-highlight-toggle", ["toggleCursorHighlight"]],
      ["cursor-color-green", ["setCursorHighlightColor", "#00ff00"]],
      ["cursor-color-yellow", ["setCursorHighlightColor", "#FFE066"]],
      ["cursor-color-red", ["setCursorHighlightColor", "#ff3b30"]],
      ["cursor-circle-highlight-toggle", ["toggleCursorCircleHighlight"]],
      [
        "cursor-circle-color-green",
        ["setCursorCircleHighlightColor", "#00ff00"],
      ],
      [
        "cursor-circle-color-yellow",
        ["setCursorCircleHighlightColor", "#FFE066"],
      ],
      ["cursor-circle-color-red", ["setCursorCircleHighlightColor", "#ff3b30"]],
      ["pointer-mode-next", ["cyclePointerMode"]],
      ["pointer-mode-laser", ["setPointerMode", "laser"]],
      ["pointer-mode-spotlight", ["setPointerMode", "spotlight"]],
      ["pointer-mode-magnifier", ["setPointerMode", "magnifier"]],
      ["pointer-mode-off", ["setPointerMode", "off"]],
    ]);
  });

  it("switches the export background to the other one", () => {
    const command = PALETTE_COMMANDS.find((c) => c.id === "export-background");
    if (!command) throw new Error("no export background entry");
    const { actions, calls } = recordingActions();
    runCommand(command, actions, { exportBackground: "transparent" });
    expect(calls).toEqual([["setExportBackground", "white"]]);
  });

  it("starts a typed countdown in seconds", () => {
    const { actions, calls } = recordingActions();
    runCommand(countdownStartCommand(7), actions, WHITE);
    expect(calls).toEqual([["startCountdown", 420]]);
  });
});
