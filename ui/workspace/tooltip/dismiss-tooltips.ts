const DISMISS = "inkveil-dismiss-tooltips";

/**
 * Closes every tooltip, shown or about to show. For when the pointer's leaving
 * will not be heard, e.g. as clicks start passing through to the desktop.
 */
export function dismissTooltips(): void {
  window.dispatchEvent(new Event(DISMISS));
}

/** Runs listener on each dismissal; returns the unsubscribe. */
export function onTooltipsDismissed(listener: () => void): () => void {
  window.addEventListener(DISMISS, listener);
  return () => window.removeEventListener(DISMISS, listener);
}
