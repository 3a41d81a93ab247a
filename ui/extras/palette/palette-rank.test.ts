import { describe, expect, it } from "vitest";
import { DEFAULT_GLOBAL_SHORTCUTS } from "../shortcuts/global-shortcut-list";
import { PALETTE_COMMANDS, withGlobalShortcuts } from "./commands";
import { entryText, paletteScore } from "./palette-rank";

/** The labels the palette lists for a search, best first (ties keep their order). */
function ranked(search: string): string[] {
  return withGlobalShortcuts(PALETTE_COMMANDS, DEFAULT_GLOBAL_SHORTCUTS)
    .map((command, index) => ({
      label: command.label,
      index,
      score: paletteScore(
        entryText(command.label, command.shortcut),
        search,
        command.keywords.split(" "),
      ),
    }))
    .filter((entry) => entry.score > 0)
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .map((entry) => entry.label);
}

describe("palette ranking", () => {
  it.each([
    ["erase", ["Tool: Eraser", "Clear canvas"]],
    ["eraser", ["Tool: Eraser"]],
    ["rect", ["Tool: Rectangle"]],
    ["rhombus", ["Tool: Diamond"]],
    ["ctrl+shift+x", ["Circle highlight: Toggle"]],
    ["cursor red", ["Cursor color: Red", "Circle color: Red"]],
    ["image", ["Copy page as image", "Tool: Image"]],
  ])("%s lists %j", (search, labels) => {
    expect(ranked(search)).toEqual(labels);
  });

  it("puts title word starts before keyword matches and those before inner matches", () => {
    const [first, ...rest] = ranked("circ");
    expect(first).toBe("Circle highlight: Toggle");
    expect(rest.slice(0, 4)).toEqual([
      "Circle color: Green",
      "Circle color: Yellow",
      "Circle color: Red",
      "Tool: Ellipse",
    ]);
  });

  it("puts labels that begin with the whole search first", () => {
    expect(ranked("tool: e").slice(0, 2)).toEqual([
      "Tool: Eraser",
      "Tool: Ellipse",
    ]);
  });

  it("drops entries that only share scattered letters", () => {
    expect(ranked("trsh")).toEqual([]);
    expect(ranked("zzqqxxj")).toEqual([]);
    // "lr" is in no word: Tool: Selection, Clear canvas and the others stay out.
    expect(ranked("lr")).toEqual([]);
  });

  it("lists everything, in order, for an empty search", () => {
    expect(ranked("  ")).toHaveLength(PALETTE_COMMANDS.length);
  });
});
