// The canvas draws labels in its hand-drawn font. Text inserted before that
// font has loaded is measured and drawn in a fallback, and WebKitGTK never
// tells the kit when the font arrives; so it is loaded before any label.
const CANVAS_FONT = "20px Excalifont";
const DIGITS = "0123456789";

let loading: Promise<void> | null = null;

/** Resolves once the canvas font's digits are loaded, or failed to load. */
export function loadCanvasFont(): Promise<void> {
  loading ??= (async () => {
    try {
      await document.fonts?.load(CANVAS_FONT, DIGITS);
    } catch (error) {
      // The marker is still placed, in the canvas's fallback font; the next
      // one tries again.
      console.error("Failed to load the canvas font:", error);
      loading = null;
    }
  })();
  return loading;
}
