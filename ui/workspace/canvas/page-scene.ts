import type { Page } from "../store/records";
import type { SceneUpdate } from "./canvas-handle";
import { readableElements } from "./readable-elements";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// Stored app states carry the size and position of the window they were last
// shown in; applied to another window they misplace the canvas and its pointer
// mapping. The canvas measures its own.
function pageAppState(page: Page): Record<string, unknown> {
  const {
    width: _width,
    height: _height,
    offsetLeft: _offsetLeft,
    offsetTop: _offsetTop,
    ...rest
  } = isRecord(page.appState) ? page.appState : {};
  return rest;
}

/** What a new canvas mounts with: the page, and the red freehand pen unless it says otherwise later. */
export function initialScene(page: Page) {
  return {
    elements: readableElements(page.elements).elements,
    appState: {
      ...pageAppState(page),
      zenModeEnabled: false,
      viewBackgroundColor: "transparent",
      currentItemStrokeColor: "#ff0000",
      currentItemStrokeWidth: 1,
      activeTool: { type: "freedraw", customType: null },
    },
  };
}

/**
 * What is put into a canvas once it has mounted with its page: the page's own
 * tool, colours and view. Its elements are there already, from the mount; given
 * again they would replace every element and redo each one's drawing, seconds
 * for a large freehand stroke.
 */
export function pageScene(page: Page): SceneUpdate {
  return {
    appState: {
      ...pageAppState(page),
      viewBackgroundColor: "transparent",
      currentItemStrokeWidth: 1,
    },
  };
}
