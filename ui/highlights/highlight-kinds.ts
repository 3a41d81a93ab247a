import { StorageKeys } from "../storage/page-storage";

/**
 * The ring and the disc as the pages know them: where each keeps the colour
 * it draws, the colour it draws until one is picked, and the hook through
 * which the shell recolours it (the shell's side: highlights/highlight_kind.h).
 */
export const RING = {
  shownColorKey: StorageKeys.ringColor,
  defaultColor: "#00ff00",
  colorHook: "__setCursorColor",
} as const;

export const DISC = {
  shownColorKey: StorageKeys.discColor,
  defaultColor: "#ffe066",
  colorHook: "__setCursorCircleColor",
} as const;
