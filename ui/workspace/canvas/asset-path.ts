declare global {
  interface Window {
    EXCALIDRAW_ASSET_PATH?: string | string[];
  }
}

/** The canvas kit fetches its fonts from here; "/" keeps them on our own origin. */
export function pointCanvasAtOwnAssets(): void {
  window.EXCALIDRAW_ASSET_PATH = "/";
}
