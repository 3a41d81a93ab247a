// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { canvasPasteTarget, isPasteKey } from "./clipboard-paste";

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
