import { describe, expect, it } from "vitest";
import { droppedElementsNote, readableElements } from "./readable-elements";

describe("readableElements", () => {
  const freedraw = { type: "freedraw", id: "a", points: [] };
  it.each([
    ["a sound list", [freedraw, { type: "text" }], 2, 0],
    ["the damaged record", [null, 5, "x", { type: "freedraw" }], 1, 3],
    [
      "arrays, missing and non-string types",
      [[], {}, { type: 3 }, freedraw],
      1,
      3,
    ],
    ["undefined and booleans", [undefined, true, freedraw], 1, 2],
    ["an empty list", [], 0, 0],
    ["not a list", { type: "freedraw" }, 0, 1],
    ["a string", "[]", 0, 1],
    ["nothing", undefined, 0, 0],
    ["null", null, 0, 0],
  ])("%s keeps %#", (_name, input, kept, dropped) => {
    const result = readableElements(input);
    expect(result.elements).toHaveLength(kept);
    expect(result.dropped).toBe(dropped);
    for (const element of result.elements) {
      expect(typeof (element as { type: unknown }).type).toBe("string");
    }
  });

  it("keeps the readable elements as they are, in order", () => {
    const text = { type: "text", text: "hi" };
    expect(readableElements([freedraw, null, text]).elements).toEqual([
      freedraw,
      text,
    ]);
    expect(readableElements([freedraw]).elements[0]).toBe(freedraw);
  });

  it("words the note for one and for many", () => {
    expect(droppedElementsNote(1)).toBe(
      "1 unreadable element of this page was left out.",
    );
    expect(droppedElementsNote(3)).toBe(
      "3 unreadable elements of this page were left out.",
    );
  });
});
