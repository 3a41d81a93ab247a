import type { CanvasHandle, ClientPoint } from "../canvas/canvas-handle";
import { findActivePage, type ChatStore } from "../store/chat-store";
import type { Page } from "../store/records";
import { loadCanvasFont } from "./canvas-font";
import { markerSkeletons } from "./marker-skeletons";

/** The number the page's next marker shows; 1 when missing or unusable. */
export function nextNumberOf(page: Pick<Page, "nextAutoNumber">): number {
  const n = page.nextAutoNumber;
  return Number.isSafeInteger(n) && n >= 1 ? n : 1;
}

/**
 * Places the active page's next numbered marker at a released pointer and
 * stores the page's elements with its counter moved on. Resolves to whether
 * a marker was placed.
 */
export async function placeMarker(
  store: ChatStore,
  canvas: CanvasHandle,
  release: ClientPoint,
  nextGroupId: () => string,
): Promise<boolean> {
  if (!findActivePage(store.getState())) return false;
  // The view as it was at the release, before anything can scroll it.
  const { x, y } = canvas.viewportCoordsToSceneCoords(
    release,
    canvas.getAppState(),
  );
  await loadCanvasFont();
  // The page may have changed meanwhile: a marker meant for one page never
  // lands on another. The number is read now, so quick clicks count on.
  const state = store.getState();
  const page = findActivePage(state);
  if (!page || state.canvas !== canvas) return false;
  const n = nextNumberOf(page);
  const marker = canvas.convertToExcalidrawElements(
    markerSkeletons(x, y, n, nextGroupId()),
  );
  const elements = [...canvas.getSceneElements(), ...marker];
  canvas.updateScene({ elements });
  const stored = store.captureElements(elements);
  store.updateActivePageData((p) => ({
    ...p,
    elements: stored,
    nextAutoNumber: nextNumberOf(p) + 1,
  }));
  return true;
}
