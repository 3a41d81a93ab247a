// The native colour commands take only "#" and six hex digits.
export const HIGHLIGHT_COLORS = {
  green: "#00ff00",
  yellow: "#FFE066",
  red: "#ff3b30",
} as const;
