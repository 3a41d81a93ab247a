import { DISC, RING } from "../../highlights/highlight-kinds";

export const CURSOR_COLOR_KEY = "cursorHighlightColor";
export const CIRCLE_COLOR_KEY = "circleHighlightColor";
// Where the ring and the disc keep the colour they draw, however it was set.
export const CURSOR_SHOWN_KEY = RING.shownColorKey;
export const CIRCLE_SHOWN_KEY = DISC.shownColorKey;

const HEX = /^#[0-9a-f]{6}$/i;

function read(key: string): string | null {
  try {
    return window.localStorage.getItem(key) || null;
  } catch (error) {
    console.error("Failed to read highlight color:", error);
    return null;
  }
}

/**
 * The colour to show for a highlight: the one it draws when that is a plain
 * hex colour (the shell accepts no other), else the last one picked here.
 */
export function readShownColor(
  shownKey: string,
  pickedKey: string,
): string | null {
  const shown = read(shownKey);
  if (shown && HEX.test(shown)) return shown.toLowerCase();
  const picked = read(pickedKey);
  return picked && HEX.test(picked) ? picked.toLowerCase() : null;
}

export function storePickedColor(key: string, color: string): void {
  try {
    window.localStorage.setItem(key, color);
  } catch (error) {
    console.error("Failed to save highlight color:", error);
  }
}
