import { describe, expect, it } from "vitest";
import { splitKeyCaps } from "./key-caps";

describe("splitKeyCaps", () => {
  const caps = (...texts: string[]) =>
    texts.map((text) =>
      text === "|or|" ? { kind: "or" } : { kind: "cap", text },
    );

  it.each([
    ["⌘⇧Z", caps("⌘", "⇧", "Z")],
    ["Ctrl+Shift+Z", caps("Ctrl", "Shift", "Z")],
    ["S or 1", caps("S", "|or|", "1")],
    ["Delete", caps("Delete")],
    ["⌃⌥Delete", caps("⌃", "⌥", "Delete")],
    ["Ctrl + K OR ⌘K", caps("Ctrl", "K", "|or|", "⌘", "K")],
    ["Fork", caps("Fork")],
    ["", caps("")],
  ])("%j", (text, expected) => {
    expect(splitKeyCaps(text)).toEqual(expected);
  });
});
