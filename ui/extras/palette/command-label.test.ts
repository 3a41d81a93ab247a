import { describe, expect, it } from "vitest";
import { commandLabel, type PaletteState } from "./command-label";
import { PALETTE_COMMANDS } from "./commands";

const OFF: PaletteState = {
  sidebarOpen: false,
  showProperties: false,
  isTransparentMode: false,
  isAutoNumberingEnabled: false,
};

function labelOf(id: string, state: PaletteState): string {
  const command = PALETTE_COMMANDS.find((c) => c.id === id);
  if (!command) throw new Error(`no command ${id}`);
  return commandLabel(command, state);
}

describe("commandLabel", () => {
  it.each([
    [
      "toggle-transparency",
      "isTransparentMode",
      "Enable transparency",
      "Disable transparency",
    ],
    ["toggle-sidebar", "sidebarOpen", "Open sidebar", "Close sidebar"],
    [
      "toggle-properties",
      "showProperties",
      "Show properties panel",
      "Hide properties panel",
    ],
    [
      "toggle-auto-numbering",
      "isAutoNumberingEnabled",
      "Enable auto numbering",
      "Disable auto numbering",
    ],
  ] as const)("%s follows %s", (id, flag, whenOff, whenOn) => {
    expect(labelOf(id, OFF)).toBe(whenOff);
    expect(labelOf(id, { ...OFF, [flag]: true })).toBe(whenOn);
    // Only its own flag counts.
    const othersOn = {
      sidebarOpen: true,
      showProperties: true,
      isTransparentMode: true,
      isAutoNumberingEnabled: true,
      [flag]: false,
    };
    expect(labelOf(id, othersOn)).toBe(whenOff);
  });

  it("keeps every other label as the table writes it", () => {
    const allOn = {
      sidebarOpen: true,
      showProperties: true,
      isTransparentMode: true,
      isAutoNumberingEnabled: true,
    };
    const fixed = PALETTE_COMMANDS.filter(
      (c) => !c.id.startsWith("toggle-") || c.id === "toggle-window-visibility",
    );
    for (const command of fixed) {
      expect(commandLabel(command, allOn)).toBe(command.label);
    }
    expect(labelOf("toggle-window-visibility", allOn)).toBe("Hide window");
  });
});
