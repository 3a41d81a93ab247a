import { describe, expect, it } from "vitest";
import { paletteScore, rankEntries, type SearchEntry } from "./palette-rank";

const entry = (
  label: string,
  keywords: string[] = [],
  shortcut?: string,
): SearchEntry => ({ label, keywords, shortcut });

const rank = (entries: SearchEntry[], search: string) =>
  rankEntries(entries, search, (e) => e)?.map((e) => e.label);

describe("palette ranking", () => {
  it("orders exact name > whole word > word start > alias > inside a word > keyword", () => {
    const entries = [
      entry("Wrapping keyword", ["ring"]),
      entry("Enable auto numbering"),
      entry("Show/hide cursor highlight"),
      entry("Ringing bell"),
      entry("Ring the bell"),
      entry("Tool: Ring"),
    ];
    expect(rank(entries, "ring")).toEqual([
      "Tool: Ring",
      "Ring the bell",
      "Ringing bell",
      "Show/hide cursor highlight",
      "Enable auto numbering",
      "Wrapping keyword",
    ]);
  });

  it("needs every word of the search, and keeps ties in list order", () => {
    const entries = [entry("Save page as PNG"), entry("Save page as SVG")];
    expect(rank(entries, "save page")).toEqual([
      "Save page as PNG",
      "Save page as SVG",
    ]);
    expect(rank(entries, "save svg")).toEqual(["Save page as SVG"]);
  });

  it("matches the shortcut hint as words", () => {
    expect(paletteScore(entry("Tool: Draw", [], "P or X or 7"), "7")).toBe(1);
    expect(
      paletteScore(entry("Hide window", [], "Ctrl+Shift+D"), "ctrl+shift+d"),
    ).toBeGreaterThan(0);
  });

  it("drops letters scattered over the text and short inner parts", () => {
    expect(paletteScore(entry("Clear canvas"), "lr")).toBe(0);
    expect(paletteScore(entry("Clear canvas"), "cnvs")).toBe(0);
    expect(paletteScore(entry("Clear canvas"), "le")).toBe(0);
    expect(paletteScore(entry("Clear canvas"), "anva")).toBeGreaterThan(0);
  });

  it("puts labels that begin with the whole search first", () => {
    const entries = [entry("Tool: Ellipse"), entry("Tool: Eraser")];
    expect(rank([entry("Reset tool"), ...entries], "tool: e")).toEqual([
      "Tool: Ellipse",
      "Tool: Eraser",
    ]);
  });
});
