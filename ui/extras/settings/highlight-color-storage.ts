export const CURSOR_COLOR_KEY = "cursorHighlightColor";
export const CIRCLE_COLOR_KEY = "circleHighlightColor";

/** The colour last picked under `key`, or null when none is kept. */
export function readPickedColor(key: string): string | null {
  try {
    return window.localStorage.getItem(key) || null;
  } catch (error) {
    console.error("Failed to read highlight color:", error);
    return null;
  }
}

export function storePickedColor(key: string, color: string): void {
  try {
    window.localStorage.setItem(key, color);
  } catch (error) {
    console.error("Failed to save highlight color:", error);
  }
}
