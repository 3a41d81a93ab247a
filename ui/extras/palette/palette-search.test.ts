import { describe, expect, it } from "vitest";
import { DEFAULT_GLOBAL_SHORTCUTS } from "../shortcuts/global-shortcut-list";
import { commandLabel, type PaletteState } from "./command-label";
import { PALETTE_COMMANDS, withGlobalShortcuts } from "./commands";
import { typedCountdownProblem } from "./countdown-commands";
import { searchPalette } from "./palette-search";

const STATE: PaletteState = {
  sidebarOpen: false,
  showProperties: true,
  isTransparentMode: false,
  isAutoNumberingEnabled: false,
  exportBackground: "white",
};

const COMMANDS = withGlobalShortcuts(
  PALETTE_COMMANDS,
  DEFAULT_GLOBAL_SHORTCUTS,
);

/** What the palette lists for a search, best first. */
function listed(search: string) {
  return (
    searchPalette(COMMANDS, search, (c) => commandLabel(c, STATE)) ?? []
  ).map((command) => ({ ...command, label: commandLabel(command, STATE) }));
}

const labels = (search: string) => listed(search).map((c) => c.label);

describe("palette search", () => {
  it.each([
    ["time", "Start timer: 5 minutes"],
    ["timer", "Start timer: 5 minutes"],
    ["countdown", "Start timer: 5 minutes"],
    ["timer 5", "Start timer: 5 minutes"],
    ["5 min", "Start timer: 5 minutes"],
    ["timer 7", "Start timer: 7 minutes"],
    ["7min", "Start timer: 7 minutes"],
    ["countdown 90", "Start timer: 90 minutes"],
    ["timer 1", "Start timer: 1 minute"],
    ["timer 6", "Start timer: 6 minutes"],
    ["pause", "Pause or resume timer"],
    ["reset timer", "Reset timer"],
    ["tour", "Show instruction"],
    ["tutorial", "Show instruction"],
    ["sett", "Open settings"],
    ["preferences", "Open settings"],
    ["undo", "Undo"],
    ["redo", "Redo"],
    ["ring", "Cursor highlight: Show/hide"],
    ["cursor highlight", "Cursor highlight: Show/hide"],
    ["disc", "Circle highlight: Show/hide"],
    ["circle highlight", "Circle highlight: Show/hide"],
    ["ring red", "Cursor highlight color: Red"],
    ["disc yellow", "Circle highlight color: Yellow"],
    ["image", "Tool: Image"],
    ["rect", "Tool: Rectangle"],
    ["export", "Copy page as image"],
    ["export svg", "Save page as SVG…"],
    ["transparent background", "Use transparent background for page images"],
    ["pass", "Pass clicks through"],
    ["pass-through", "Pass clicks through"],
    ["monitor", "Move to next monitor"],
    ["screen", "Move to next monitor"],
    ["overlay", "Hide window"],
    ["laser", "Tool: Laser pointer"],
    ["hand", "Tool: Hand"],
    ["pen", "Tool: Draw"],
    ["help", "Show shortcuts"],
    ["erase", "Tool: Eraser"],
    ["ctrl+shift+x", "Circle highlight: Show/hide"],
  ])("%s → %s", (search, first) => {
    expect(labels(search)[0]).toBe(first);
  });

  it.each([
    ["zzqqxxj"],
    ["trsh"],
    ["lr"],
    ["timer 0"],
    ["timer 6000"],
    ["ring timer"],
  ])("%s finds nothing", (search) => {
    expect(labels(search)).toEqual([]);
  });

  it("lists a typed tool label alone, as the app's typing tests rely on", () => {
    expect(labels("Tool: Rect")).toEqual(["Tool: Rectangle"]);
    expect(labels("Tool: Image")[0]).toBe("Tool: Image");
    expect(labels("Copy page as image")[0]).toBe("Copy page as image");
    expect(labels("Save page as PNG")[0]).toBe("Save page as PNG…");
  });

  it("puts the alias's entries above words merely holding it", () => {
    // "ring" is inside "numbering": found, but after both ring entries.
    const ring = labels("ring");
    expect(ring.slice(0, 4)).toEqual([
      "Cursor highlight: Show/hide",
      "Cursor highlight color: Green",
      "Cursor highlight color: Yellow",
      "Cursor highlight color: Red",
    ]);
    expect(ring.indexOf("Enable auto numbering")).toBeGreaterThan(3);
  });

  it("starts the typed minutes in seconds and offers each length once", () => {
    expect(listed("timer 7")[0].seconds).toBe(420);
    expect(listed("timer 5").filter((c) => c.seconds === 300)).toHaveLength(1);
    expect(listed("timer 5999")[0].seconds).toBe(359_940);
  });

  it("says why a typed countdown cannot start", () => {
    expect(typedCountdownProblem("timer 0")).toBe(
      "A timer runs for 1 to 5999 minutes.",
    );
    expect(typedCountdownProblem("6000 min")).toBe(
      "A timer runs for 1 to 5999 minutes.",
    );
    expect(typedCountdownProblem("timer 7")).toBeNull();
    // A number alone may be a tool key or a marker, not a countdown.
    expect(typedCountdownProblem("6000")).toBeNull();
  });

  it("lists everything, in groups, for an empty search", () => {
    expect(searchPalette(COMMANDS, "  ", (c) => c.label)).toBeNull();
  });
});
