import { describe, expect, it, vi } from "vitest";
import { PALETTE_COMMANDS } from "./commands";
import { runCommand, type PaletteActions } from "./run-command";

function recordingActions() {
  const calls: unknown[][] = [];
  const actions = new Proxy({} as PaletteActions, {
    get: (_, name) =>
      vi.fn((...args: unknown[]) => calls.push([name, ...args])),
  });
  return { actions, calls };
}

describe("runCommand", () => {
  it("runs one operation per entry: the tool when it has one", () => {
    const ran = PALETTE_COMMANDS.map((command) => {
      const { actions, calls } = recordingActions();
      runCommand(command, actions);
      return [command.id, ...calls];
    });
    expect(ran).toEqual([
      ["new-chat", ["handleNewChat"]],
      ["new-page", ["handleNewPage"]],
      ["toggle-window-visibility", ["toggleWindowVisibility"]],
      ["toggle-pass-through", ["togglePassThrough"]],
      ["move-to-next-monitor", ["moveToNextMonitor"]],
      ["toggle-transparency", ["toggleTransparentMode"]],
      ["clear-canvas", ["clearCurrentPage"]],
      ["toggle-auto-numbering", ["handleToggleAutoNumbering"]],
      ["reset-auto-numbering", ["resetAutoNumberingForPage"]],
      ["copy-page-image", ["copyPageAsImage"]],
      ["save-page-png", ["savePageAs", "png"]],
      ["save-page-svg", ["savePageAs", "svg"]],
      ["toggle-sidebar", ["toggleSidebar"]],
      ["toggle-properties", ["toggleProperties"]],
      ["show-shortcuts", ["openShortcuts"]],
      ["tool-selection", ["setActiveTool", "selection"]],
      ["tool-rectangle", ["setActiveTool", "rectangle"]],
      ["tool-draw", ["setActiveTool", "freedraw"]],
      ["tool-text", ["setActiveTool", "text"]],
      ["tool-eraser", ["setActiveTool", "eraser"]],
      ["tool-arrow", ["setActiveTool", "arrow"]],
      ["tool-line", ["setActiveTool", "line"]],
      ["tool-ellipse", ["setActiveTool", "ellipse"]],
      ["tool-diamond", ["setActiveTool", "diamond"]],
      ["tool-image", ["setActiveTool", "image"]],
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
    ]);
  });
});
