import { vi } from "vitest";
import type { CanvasHandle } from "../canvas/canvas-handle";
import type { Chat, Page } from "./records";

/** A canvas showing the given scene; records what the store asks of it. */
export function fakeCanvas(
  elements: unknown[] = [],
  appState: Record<string, unknown> = {},
) {
  return {
    updateScene: vi.fn<CanvasHandle["updateScene"]>(),
    setActiveTool: vi.fn<CanvasHandle["setActiveTool"]>(),
    getSceneElements: () => elements,
    getAppState: () => ({ ...appState, collaborators: new Map() }),
    onPointerUp: vi.fn<CanvasHandle["onPointerUp"]>(() => () => {}),
    convertToExcalidrawElements: (skeletons) =>
      skeletons.map((s) => ({ ...s })),
    viewportCoordsToSceneCoords: ({ clientX, clientY }) => ({
      x: clientX,
      y: clientY,
    }),
  } satisfies CanvasHandle;
}

export function storedPage(id: string, fields: Partial<Page> = {}): Page {
  return {
    id,
    title: `Drawing ${id}`,
    timestamp: 1,
    isPinned: false,
    elements: [],
    appState: {},
    nextAutoNumber: 1,
    ...fields,
  };
}

export function storedChat(id: string, pages: Page[]): Chat {
  return { id, title: `Chat ${id}`, timestamp: 1, pages };
}

export function storedChats(): Chat[] {
  return JSON.parse(localStorage.getItem("excalidraw_chats") ?? "null");
}

/** Fills storage so that the next sizeable write fails with QuotaExceededError. */
export function fillStorage(): void {
  let size = 4_000_000;
  let n = 0;
  while (size >= 64) {
    try {
      localStorage.setItem(`filler_${n++}`, "x".repeat(size));
    } catch {
      size = Math.floor(size / 2);
    }
  }
}
