import { describe, expect, it } from "vitest";
import { formatKeys, isMacPlatform } from "./format-keys";
import { shortcutCategories } from "./shortcut-list";

describe("isMacPlatform", () => {
  it.each([
    ["MacIntel", true],
    ["Macintosh", true],
    ["iPhone", true],
    ["iPad", true],
    ["iPod touch", true],
    ["Linux x86_64", false],
    ["Win32", false],
    ["", false],
    ["macintel", false],
  ])("%j → %s", (platform, mac) => {
    expect(isMacPlatform(platform)).toBe(mac);
  });
});

describe("formatKeys", () => {
  it.each([
    [["Ctrl", "Shift", "D"], "⌘⇧D", "Ctrl+Shift+D"],
    [["control", "K"], "⌘K", "Ctrl+K"],
    [["Alt", "Option", "x"], "⌥⌥x", "Alt+Alt+x"],
    [["SHIFT", "?"], "⇧?", "Shift+?"],
    [["Delete"], "Delete", "Delete"],
  ])("%j reads %j on a Mac and %j elsewhere", (keys, mac, other) => {
    expect(formatKeys(keys, "MacIntel")).toBe(mac);
    expect(formatKeys(keys, "Linux x86_64")).toBe(other);
  });
});

describe("shortcutCategories", () => {
  it("writes the formatted rows per platform and the tool keys as they are", () => {
    const firstRows = (platform: string) =>
      shortcutCategories(platform).map((c) => [c.title, c.rows[0]?.keys]);
    expect(firstRows("MacIntel")).toEqual([
      ["Global Shortcuts", "⌘⇧D"],
      ["In-App Shortcuts", "⌘T"],
      ["Excalidraw Tools", "V or 1"],
      ["Excalidraw Actions", "⌘Z"],
    ]);
    expect(firstRows("Win32")).toEqual([
      ["Global Shortcuts", "Ctrl+Shift+D"],
      ["In-App Shortcuts", "Ctrl+T"],
      ["Excalidraw Tools", "V or 1"],
      ["Excalidraw Actions", "Ctrl+Z"],
    ]);
  });
});
