// @vitest-environment jsdom
import { StrictMode, act, type ComponentType } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CircleHighlightView } from "./CircleHighlightView";
import { CursorRingView } from "./CursorRingView";
import type { ColorHookName } from "./useStoredColor";

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

interface Case {
  name: string;
  View: ComponentType;
  testId: string;
  key: string;
  hook: ColorHookName;
  otherHook: ColorHookName;
  /** The drawn colour, as jsdom reports it. */
  drawn: (shape: HTMLElement) => string;
  defaultDrawn: string;
}

const cases: Case[] = [
  {
    name: "cursor ring",
    View: CursorRingView,
    testId: "cursor-ring-view",
    key: "cursor_highlight_color",
    hook: "__setCursorColor",
    otherHook: "__setCursorCircleColor",
    drawn: (shape) => shape.style.borderColor,
    defaultDrawn: "rgb(0, 255, 0)",
  },
  {
    name: "circle highlight",
    View: CircleHighlightView,
    testId: "circle-highlight-view",
    key: "cursor_circle_highlight_color",
    hook: "__setCursorCircleColor",
    otherHook: "__setCursorColor",
    drawn: (shape) => shape.style.backgroundColor,
    defaultDrawn: "rgb(255, 224, 102)",
  },
];

let root: Root | undefined;

async function mount(View: ComponentType, strict = false) {
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  await act(async () =>
    root!.render(
      strict ? (
        <StrictMode>
          <View />
        </StrictMode>
      ) : (
        <View />
      ),
    ),
  );
}

async function unmount() {
  await act(async () => root?.unmount());
  root = undefined;
}

function shapeOf(testId: string): HTMLElement {
  const shape = document.querySelector<HTMLElement>(
    `[data-testid="${testId}"] > *`,
  );
  if (!shape) throw new Error(`no shape in ${testId}`);
  return shape;
}

/** Passes a colour the way the shell does: by evaluating script text. */
function shellSetColor(hook: ColorHookName, color: string) {
  act(() => {
    window.eval(`window.${hook}?.(${JSON.stringify(color)})`);
  });
}

beforeEach(() => localStorage.clear());

afterEach(async () => {
  await unmount();
  document.body.replaceChildren();
  vi.restoreAllMocks();
  delete window.__setCursorColor;
  delete window.__setCursorCircleColor;
});

describe.each(cases)("$name view", (c) => {
  it("draws the default, takes the shell's colour, stores it and drops its hook on unmount", async () => {
    await mount(c.View);
    expect(c.drawn(shapeOf(c.testId))).toBe(c.defaultDrawn);
    expect(typeof window[c.hook]).toBe("function");
    expect(window[c.otherHook]).toBeUndefined();

    shellSetColor(c.hook, "#FF0000");
    expect(c.drawn(shapeOf(c.testId))).toBe("rgb(255, 0, 0)");
    expect(localStorage.getItem(c.key)).toBe("#FF0000");

    await unmount();
    expect(c.hook in window).toBe(false);
  });

  it("draws the stored colour in place of the default", async () => {
    localStorage.setItem(c.key, "#123456");
    await mount(c.View);
    expect(c.drawn(shapeOf(c.testId))).toBe("rgb(18, 52, 86)");
  });

  it("keeps a working hook after StrictMode's remount", async () => {
    await mount(c.View, true);
    shellSetColor(c.hook, "#0000FF");
    expect(c.drawn(shapeOf(c.testId))).toBe("rgb(0, 0, 255)");
    expect(localStorage.getItem(c.key)).toBe("#0000FF");
  });

  it("without usable storage draws the default and still takes new colours", async () => {
    localStorage.setItem(c.key, "#123456");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    await mount(c.View);
    expect(c.drawn(shapeOf(c.testId))).toBe(c.defaultDrawn);

    shellSetColor(c.hook, "#FF0000");
    expect(c.drawn(shapeOf(c.testId))).toBe("rgb(255, 0, 0)");
  });
});
