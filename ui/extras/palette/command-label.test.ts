import { describe, expect, it } from "vitest";
import {
  commandEnabled,
  commandLabel,
  type PaletteState,
} from "./command-label";
import { PALETTE_COMMANDS } from "./commands";
import type { CountdownStatus } from "./countdown-status";
import { countdownStatusOf } from "./countdown-status";

const OFF: PaletteState = {
  sidebarOpen: false,
  showProperties: false,
  isTransparentMode: false,
  isAutoNumberingEnabled: false,
  exportBackground: "white",
};

const ON: PaletteState = {
  sidebarOpen: true,
  showProperties: true,
  isTransparentMode: true,
  isAutoNumberingEnabled: true,
  exportBackground: "transparent",
};

function commandOf(id: string) {
  const command = PALETTE_COMMANDS.find((c) => c.id === id);
  if (!command) throw new Error(`no command ${id}`);
  return command;
}

const labelOf = (
  id: string,
  state: PaletteState,
  countdown?: CountdownStatus,
) => commandLabel(commandOf(id), state, countdown);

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
    [
      "export-background",
      "exportBackground",
      "Use transparent background for page images",
      "Use white background for page images",
    ],
  ] as const)("%s follows %s", (id, flag, whenOff, whenOn) => {
    expect(labelOf(id, OFF)).toBe(whenOff);
    expect(labelOf(id, { ...OFF, [flag]: ON[flag] })).toBe(whenOn);
    // Only its own flag counts.
    expect(labelOf(id, { ...ON, [flag]: OFF[flag] })).toBe(whenOff);
  });

  it.each([
    ["running", "Pause timer"],
    ["paused", "Resume timer"],
    ["idle", "Pause timer"],
    [null, "Pause or resume timer"],
  ] as const)(
    "the pause entry reads the countdown %s as %s",
    (status, label) => {
      expect(labelOf("timer-pause", OFF, status)).toBe(label);
    },
  );

  it("keeps every other label as the table writes it", () => {
    const changing = [
      "toggle-transparency",
      "toggle-sidebar",
      "toggle-properties",
      "toggle-auto-numbering",
      "export-background",
      "timer-pause",
    ];
    for (const command of PALETTE_COMMANDS) {
      if (changing.includes(command.id)) continue;
      expect(commandLabel(command, ON, "paused")).toBe(command.label);
    }
    // The table's own text is the label at start.
    for (const id of changing) {
      expect(labelOf(id, OFF, "running")).toBe(commandOf(id).label);
    }
  });
});

describe("commandEnabled", () => {
  const start = commandOf("timer-start-5");
  const pause = commandOf("timer-pause");
  const reset = commandOf("timer-reset");
  const undo = commandOf("undo");
  it.each([
    // As the tray: no start while a countdown runs, no pause or reset without one.
    ["idle", [true, false, false, true]],
    ["running", [false, true, true, true]],
    ["paused", [false, true, true, true]],
    [null, [true, true, true, true]],
  ] as const)("countdown %s", (status, enabled) => {
    expect(
      [start, pause, reset, undo].map((c) => commandEnabled(c, status)),
    ).toEqual(enabled);
  });
});

describe("countdownStatusOf", () => {
  it.each([
    [{ running: false, paused: false, remaining_secs: 0 }, "idle"],
    [{ running: true, paused: false, remaining_secs: 9 }, "running"],
    [{ running: true, paused: true, remaining_secs: 9 }, "paused"],
    [null, null],
    [{ running: "yes", paused: false }, null],
    ["running", null],
  ])("%j → %s", (answer, status) => {
    expect(countdownStatusOf(answer)).toBe(status);
  });
});
