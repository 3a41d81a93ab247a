import { describe, expect, it } from "vitest";
import { TOOL_KEYS, toolKeyText } from "./tool-keys";
import { shortcutCategories } from "./shortcut-list";
import { PALETTE_COMMANDS } from "../palette/commands";
import { buildTourSteps } from "../tour/tour-steps";

describe("canvas tool keys", () => {
  it("gives every key to one tool only, each tool at least one key", () => {
    const keys = TOOL_KEYS.flatMap((t) => t.keys);
    expect(new Set(keys).size).toBe(keys.length);
    expect(new Set(TOOL_KEYS.map((t) => t.tool)).size).toBe(TOOL_KEYS.length);
    for (const { tool, keys } of TOOL_KEYS) {
      expect(keys.length, tool).toBeGreaterThan(0);
    }
  });

  it("is what the reference lists as the tool rows, every tool, in order", () => {
    const tools = shortcutCategories("Linux x86_64").find(
      (c) => c.title === "Excalidraw Tools",
    );
    expect(tools?.rows).toEqual(
      TOOL_KEYS.map(({ tool, name }) => ({
        keys: toolKeyText(tool),
        description: `${name} tool`,
      })),
    );
    expect(toolKeyText("eraser")).toBe("E or 0");
    expect(toolKeyText("freedraw")).toBe("P or X or 7");
  });

  it("is the only source of the palette's tool hints, one entry for each tool", () => {
    const tools = PALETTE_COMMANDS.filter((c) => c.toolType);
    expect(tools.map((c) => c.toolType)).toEqual(
      expect.arrayContaining(TOOL_KEYS.map((t) => t.tool)),
    );
    expect(tools).toHaveLength(TOOL_KEYS.length);
    for (const command of tools) {
      expect(command.shortcut, command.id).toBe(
        toolKeyText(command.toolType ?? ""),
      );
      expect(command.shortcut, command.id).toBeDefined();
    }
  });

  it("names each tool step's keys in the tour, and none for a tool without", () => {
    const steps = buildTourSteps(() => true);
    const byTitle = (title: string) =>
      steps.find((s) => s.popover?.title === title)?.popover?.description;
    expect(byTitle("Erase elements")).toMatch(/ Key: E or 0\.$/);
    expect(byTitle("Select and move")).toMatch(/ Key: V or 1\.$/);
    expect(byTitle("Pan the canvas")).toMatch(/ Key: H\.$/);
    expect(byTitle("Keep a tool active")).not.toMatch(/Key:/);
  });
});
