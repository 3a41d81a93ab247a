// The canvas kit hears its keys (tools, undo, delete, paste) only while its own
// container has the focus. Whenever nothing else should have it, it goes back there.

const CONTAINER = ".excalidraw-container";
// Open layers that keep the keys while they are on screen. The canvas kit's
// own pickers are dialogs inside its container and do not count.
const OPEN_LAYERS = '[role="dialog"], [role="alertdialog"], .driver-popover';

function layerOpen(): boolean {
  return [...document.querySelectorAll(OPEN_LAYERS)].some(
    (layer) => !layer.closest(CONTAINER),
  );
}

function isWritable(element: Element): boolean {
  return (
    element instanceof HTMLInputElement ||
    element instanceof HTMLTextAreaElement ||
    element instanceof HTMLSelectElement ||
    (element instanceof HTMLElement && element.isContentEditable)
  );
}

/** True when the focus rests on nothing: the page itself or a removed element. */
export function focusIsIdle(): boolean {
  const active = document.activeElement;
  return (
    active === null ||
    active === document.body ||
    active === document.documentElement ||
    !active.isConnected
  );
}

/**
 * Gives the canvas the focus unless a dialog, the tour or a text field has it.
 * With `onlyIfIdle`, only when the focus is on nothing at all.
 */
export function focusCanvas(onlyIfIdle = false): boolean {
  const container = document.querySelector<HTMLElement>(CONTAINER);
  if (!container || layerOpen()) return false;
  const active = document.activeElement;
  if (container.contains(active)) return true;
  if (onlyIfIdle ? !focusIsIdle() : active !== null && isWritable(active)) {
    return false;
  }
  container.focus({ preventScroll: true });
  return true;
}

/**
 * The same once the closing layer has finished: dialogs give the focus back
 * on a later task, and the tour removes its popover after its hooks.
 */
export function focusCanvasSoon(): void {
  window.setTimeout(() => window.setTimeout(() => focusCanvas(), 0), 0);
}
