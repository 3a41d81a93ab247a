import { describe, expect, it } from "vitest";
import { buildTourSteps } from "./tour-steps";

const ALL_TOOLS = [
  "selection",
  "rectangle",
  "diamond",
  "ellipse",
  "arrow",
  "line",
  "freedraw",
  "text",
  "image",
  "eraser",
  "hand",
  "lock",
];

/** Shows exactly the tools and panel named; selectors as the tour asks for them. */
function screenShowing(tools: string[], panel: boolean) {
  return (selector: string) => {
    const tool = /data-testid="toolbar-([a-z]+)"/.exec(selector)?.[1];
    if (tool) return tools.includes(tool);
    expect(selector).toBe(".app-container.properties-open .App-menu__left");
    return panel;
  };
}

const titles = (tools: string[], panel: boolean) =>
  buildTourSteps(screenShowing(tools, panel)).map((s) => s.popover?.title);

describe("buildTourSteps", () => {
  it("has all 19 steps in order when every tool and the panel are shown", () => {
    expect(titles(ALL_TOOLS, true)).toEqual([
      "Welcome to Inkveil",
      "Your drawing canvas",
      "Select and move",
      "Draw rectangles",
      "Draw diamonds",
      "Draw ellipses",
      "Connect with arrows",
      "Draw lines",
      "Freehand sketch",
      "Add text",
      "Insert images",
      "Erase elements",
      "Pan the canvas",
      "Keep a tool active",
      "Edit element properties",
      "Hide the app",
      "Toggle transparency",
      "Clear the current page",
      "Point without drawing",
      "You are ready",
    ]);
  });

  it("leaves out the panel step when the panel is hidden, and tools that are not shown", () => {
    const withoutPanel = titles(ALL_TOOLS, false);
    expect(withoutPanel).toHaveLength(19);
    expect(withoutPanel).not.toContain("Edit element properties");

    expect(titles(["selection", "lock"], false)).toEqual([
      "Welcome to Inkveil",
      "Your drawing canvas",
      "Select and move",
      "Keep a tool active",
      "Hide the app",
      "Toggle transparency",
      "Clear the current page",
      "Point without drawing",
      "You are ready",
    ]);
  });

  it("anchors each step and switches off interaction wherever one is highlighted", () => {
    const steps = buildTourSteps(screenShowing(ALL_TOOLS, true));
    const shape = steps.map((s) => [
      typeof s.element === "function" ? "tool box" : (s.element ?? "none"),
      s.popover?.side ?? "over",
      s.popover?.align,
      s.disableActiveInteraction ?? false,
    ]);
    const tool = ["tool box", "bottom", "center", true];
    expect(shape).toEqual([
      ["none", "over", "center", false],
      ['[data-tour="tutorial-canvas"]', "bottom", "center", true],
      ...ALL_TOOLS.map(() => tool),
      [
        ".app-container.properties-open .App-menu__left",
        "right",
        "start",
        true,
      ],
      ['[data-tour="tutorial-hide-window"]', "bottom", "center", true],
      ['[data-tour="tutorial-transparency"]', "bottom", "center", true],
      ['[data-tour="tutorial-clear-canvas"]', "bottom", "center", true],
      ["none", "over", "center", false],
      ["none", "over", "center", false],
    ]);
  });
});
