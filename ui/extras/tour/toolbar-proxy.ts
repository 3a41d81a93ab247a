import { toolSelector } from "./tour-anchors";

export const TOOLBAR_PROXY_ID = "driver-toolbar-proxy";
const MARGIN = 8;
const SHIFT_RIGHT = 10;

export function removeToolbarProxy(): void {
  document.getElementById(TOOLBAR_PROXY_ID)?.remove();
}

/**
 * A click-through box laid over a tool button, so that the highlight frames
 * the button with some room around it.
 */
export function placeToolbarProxy(tool: string): Element {
  removeToolbarProxy();
  const button = document.querySelector(toolSelector(tool));
  // Off-document stand-in: the tour library copes with a box of nothing.
  if (!button) return document.createElement("div");
  const box = button.getBoundingClientRect();
  const proxy = document.createElement("div");
  proxy.id = TOOLBAR_PROXY_ID;
  Object.assign(proxy.style, {
    position: "fixed",
    top: `${box.top - MARGIN}px`,
    left: `${box.left + SHIFT_RIGHT - MARGIN}px`,
    width: `${box.width + 2 * MARGIN}px`,
    height: `${box.height + 2 * MARGIN}px`,
    pointerEvents: "none",
  });
  document.body.append(proxy);
  return proxy;
}
