import { describe, expect, it } from "vitest";
import { windowShortcutFor } from "./shortcut-keys";

const press = (key: string, mods: string) => ({
  key,
  ctrlKey: mods.includes("ctrl"),
  metaKey: mods.includes("cmd"),
  shiftKey: mods.includes("shift"),
});

describe("windowShortcutFor", () => {
  it.each([
    ["k", "ctrl", "palette"],
    ["k", "cmd", "palette"],
    ["K", "ctrl+shift", "palette"],
    ["K", "cmd", "palette"],
    ["T", "ctrl+shift", "clear"],
    ["T", "cmd+shift", "clear"],
    ["t", "ctrl", "transparency"],
    ["t", "cmd", "transparency"],
    // Shift with a lower-case key value (e.g. Caps Lock on) is still plain T.
    ["t", "ctrl+shift", "transparency"],
    // Caps Lock without Shift reports "T": neither clear nor transparency.
    ["T", "ctrl", null],
    ["T", "shift", null],
    ["t", "", null],
    ["k", "shift", null],
    ["z", "ctrl", null],
    ["Control", "ctrl", null],
  ])("%j with %s → %s", (key, mods, expected) => {
    expect(windowShortcutFor(press(key, mods))).toBe(expected);
  });
});
