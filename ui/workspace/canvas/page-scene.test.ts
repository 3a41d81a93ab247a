import { describe, expect, it } from "vitest";
import { storedPage } from "../store/test-support";
import { initialScene, pageScene } from "./page-scene";

const saved = storedPage("p", {
  elements: [{ id: "e", type: "freedraw" }],
  appState: {
    activeTool: { type: "rectangle", customType: null },
    currentItemStrokeColor: "#1971c2",
    currentItemStrokeWidth: 4,
    viewBackgroundColor: "#ffffff",
    zenModeEnabled: true,
    scrollX: 10,
    zoom: { value: 2 },
    width: 300,
    height: 200,
    offsetLeft: 50,
    offsetTop: 60,
  },
});

describe("page scenes", () => {
  it("mount a page with the red freehand pen, stroke width 1 and a clear background", () => {
    expect(initialScene(storedPage("new")).appState).toEqual({
      zenModeEnabled: false,
      viewBackgroundColor: "transparent",
      currentItemStrokeColor: "#ff0000",
      currentItemStrokeWidth: 1,
      activeTool: { type: "freedraw", customType: null },
    });
  });

  it("load a saved page with its own tool, colours and view, but width 1 and clear", () => {
    expect(pageScene(saved)).toEqual({
      appState: {
        activeTool: { type: "rectangle", customType: null },
        currentItemStrokeColor: "#1971c2",
        currentItemStrokeWidth: 1,
        viewBackgroundColor: "transparent",
        zenModeEnabled: true,
        scrollX: 10,
        zoom: { value: 2 },
      },
    });
  });

  it("never carry the size and position of the window a page was saved in", () => {
    for (const scene of [initialScene(saved), pageScene(saved)]) {
      for (const key of ["width", "height", "offsetLeft", "offsetTop"]) {
        expect(scene.appState).not.toHaveProperty(key);
      }
    }
  });

  it("leave unreadable elements and a damaged app state out", () => {
    const damaged = {
      ...storedPage("d"),
      elements: [null, 5, "x", { type: "freedraw" }],
      appState: "broken" as unknown as Record<string, unknown>,
    };
    expect(initialScene(damaged).elements).toEqual([{ type: "freedraw" }]);
    for (const scene of [initialScene(damaged), pageScene(damaged)]) {
      expect(scene.appState).toMatchObject({
        viewBackgroundColor: "transparent",
      });
    }
  });
});
