// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { canvasPasteTarget, isPasteKey, kitPasteText } from "./clipboard-paste";

const key = (init: KeyboardEventInit) => new KeyboardEvent("keydown", init);

describe("isPasteKey", () => {
  it.each([
    [{ key: "v", code: "KeyV", ctrlKey: true }, true],
    [{ key: "V", code: "KeyV", ctrlKey: true }, true],
    [{ key: "м", code: "KeyV", ctrlKey: true }, true], // a Cyrillic layout
    [{ key: "k", code: "KeyV", ctrlKey: true }, false], // Dvorak's Ctrl+K
    [{ key: "v", code: "KeyV" }, false], // the selection tool
    [{ key: "V", code: "KeyV", ctrlKey: true, shiftKey: true }, false],
    [{ key: "v", code: "KeyV", ctrlKey: true, altKey: true }, false],
  ])("%j → %s", (init, expected) => {
    expect(isPasteKey(key(init))).toBe(expected);
  });
});

describe("canvasPasteTarget", () => {
  afterEach(() => document.body.replaceChildren());

  function page() {
    document.body.innerHTML = `
      <div class="excalidraw excalidraw-container" tabindex="0">
        <canvas></canvas><textarea class="excalidraw-wysiwyg"></textarea>
      </div>
      <input id="title">`;
    return document.querySelector<HTMLElement>(".excalidraw-container")!;
  }

  it("is the kit's container while the focus rests in it", () => {
    const container = page();
    container.focus();
    expect(canvasPasteTarget()).toBe(container);
  });

  it("is nothing while a text field has the focus, the kit's own included", () => {
    page();
    document.querySelector<HTMLElement>(".excalidraw-wysiwyg")!.focus();
    expect(canvasPasteTarget()).toBeNull();
    document.querySelector<HTMLElement>("#title")!.focus();
    expect(canvasPasteTarget()).toBeNull();
  });

  it("is nothing without the canvas", () => {
    expect(canvasPasteTarget()).toBeNull();
  });
});

describe("kitPasteText", () => {
  const drawing = {
    type: "excalidraw/clipboard",
    elements: [{ id: "a", type: "freedraw", points: [[0, 1]], text: "a\tb" }],
    files: {},
  };

  it.each([
    ["one line", JSON.stringify(drawing)],
    ["indented", JSON.stringify(drawing, null, 2)],
  ])(
    "the kit's clipboard text (%s) keeps its value and fails the kit's spreadsheet check at once",
    (_, text) => {
      const handed = kitPasteText(text);
      expect(JSON.parse(handed)).toEqual(drawing);
      // The check: the first line's tab-separated cells against the next line's.
      const [first, second] = handed.split("\n").map((l) => l.trim());
      expect(first!.split("\t")).toHaveLength(2);
      expect(second!.split("\t")).toHaveLength(1);
      // Handed on again (a paste the page made itself), it stays the same.
      expect(kitPasteText(handed)).toBe(handed);
    },
  );

  it.each([
    "Quarterly numbers",
    "a\tb\n1\t2",
    '{"type":"excalidraw/other","elements":[]}',
    '{"elements":[],"type":"excalidraw/clipboard"}',
  ])("leaves other text as it is: %j", (text) => {
    expect(kitPasteText(text)).toBe(text);
  });
});
