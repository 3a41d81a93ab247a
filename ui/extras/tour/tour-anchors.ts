export const CANVAS_ANCHOR = '[data-tour="tutorial-canvas"]';
export const HIDE_ANCHOR = '[data-tour="tutorial-hide-window"]';
export const TRANSPARENCY_ANCHOR = '[data-tour="tutorial-transparency"]';
export const CLEAR_ANCHOR = '[data-tour="tutorial-clear-canvas"]';
export const PROPERTIES_ANCHOR =
  ".app-container.properties-open .App-menu__left";

export function toolSelector(tool: string): string {
  return `${CANVAS_ANCHOR} .excalidraw [data-testid="toolbar-${tool}"]`;
}

/** The tour can start once the canvas and the three top buttons exist. */
export function isTourReady(): boolean {
  return [CANVAS_ANCHOR, HIDE_ANCHOR, TRANSPARENCY_ANCHOR, CLEAR_ANCHOR].every(
    (selector) => document.querySelector(selector) !== null,
  );
}

/** Whether the element matched by `selector` is laid out and visible. */
export function isShown(selector: string): boolean {
  const element = document.querySelector(selector);
  if (!element) return false;
  const style = getComputedStyle(element);
  const box = element.getBoundingClientRect();
  return (
    style.display !== "none" &&
    style.visibility !== "hidden" &&
    box.width > 0 &&
    box.height > 0
  );
}
