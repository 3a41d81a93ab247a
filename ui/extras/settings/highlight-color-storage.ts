import {
  StorageKeys,
  readPreference,
  writePreference,
  type StorageKey,
} from "../../storage/page-storage";

export const CURSOR_COLOR_KEY = StorageKeys.ringColorPicked;
export const CIRCLE_COLOR_KEY = StorageKeys.discColorPicked;
// Where the ring and the disc keep the colour they draw, however it was set.
export const CURSOR_SHOWN_KEY = StorageKeys.ringColor;
export const CIRCLE_SHOWN_KEY = StorageKeys.discColor;

const HEX = /^#[0-9a-f]{6}$/i;

function read(key: StorageKey): string | null {
  return readPreference(key, "Failed to read highlight color:") || null;
}

/**
 * The colour to show for a highlight: the one it draws when that is a plain
 * hex colour (the shell accepts no other), else the last one picked here.
 */
export function readShownColor(
  shownKey: StorageKey,
  pickedKey: StorageKey,
): string | null {
  const shown = read(shownKey);
  if (shown && HEX.test(shown)) return shown.toLowerCase();
  const picked = read(pickedKey);
  return picked && HEX.test(picked) ? picked.toLowerCase() : null;
}

export function storePickedColor(key: StorageKey, color: string): void {
  writePreference(key, color, "Failed to save highlight color:");
}
