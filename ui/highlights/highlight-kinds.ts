/**
 * The ring and the disc as the pages know them: where each keeps the colour
 * it draws, the colour it draws until one is picked, and the hook through
 * which the shell recolours it (the shell's side: highlights/highlight_kind.h).
 */
export const RING = {
  shownColorKey: "cursor_highlight_color",
  defaultColor: "#00ff00",
  colorHook: "__setCursorColor",
} as const;

export const DISC = {
  shownColorKey: "cursor_circle_highlight_color",
  defaultColor: "#ffe066",
  colorHook: "__setCursorCircleColor",
} as const;
