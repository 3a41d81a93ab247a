// What the workspace needs of a mounted canvas. Kept free of the canvas kit's
// own types so the store can be exercised without loading the kit.

export interface SceneUpdate {
  /** Replaces the whole scene when given. */
  elements?: readonly unknown[];
  /** Merged into the current app state; keys not given are kept. */
  appState?: Record<string, unknown>;
}

/** The kit's record of one press, as far as the workspace reads it. */
export interface PointerDownState {
  drag: { hasOccurred: boolean };
}

export interface ClientPoint {
  clientX: number;
  clientY: number;
}

export type PointerUpListener = (
  activeTool: unknown,
  pointerDownState: PointerDownState,
  event: ClientPoint,
) => void;

/** An element skeleton for the kit's conversion; only the fields we set. */
export interface ElementSkeleton {
  type: "ellipse";
  x: number;
  y: number;
  width: number;
  height: number;
  backgroundColor: string;
  strokeColor: string;
  fillStyle: "solid";
  roughness: number;
  strokeWidth: number;
  opacity?: number;
  groupIds: string[];
  label?: {
    text: string;
    textAlign: "center";
    verticalAlign: "middle";
    fontSize: number;
  };
}

export interface ImageFile {
  id: string;
  mimeType: string;
  dataURL: string;
  created: number;
}

export type ExportFormat = "png" | "svg";
export type ExportBackground = "transparent" | "white";

export interface CanvasHandle {
  updateScene(scene: SceneUpdate): void;
  /** Switches the tool as its toolbar button does (the image tool opens the file chooser). */
  setActiveTool(type: string): void;
  /** The current, non-deleted elements. */
  getSceneElements(): readonly unknown[];
  /** The whole current app state. */
  getAppState(): Record<string, unknown>;
  /** Called after each change to the elements (not to the view); returns the unsubscribe. */
  onSceneChange(listener: () => void): () => void;
  /** The image files the canvas holds, by file id. */
  getFiles(): Record<string, unknown>;
  /** Hands image files (id, mimeType, dataURL, created) to the canvas. */
  addFiles(files: readonly ImageFile[]): void;
  /** Called after each pointer release on the canvas; returns the unsubscribe. */
  onPointerUp(listener: PointerUpListener): () => void;
  /**
   * Called once a paste or a drop has put what it brought into the scene, in
   * the same task and so before the canvas draws it; returns the unsubscribe.
   */
  onPasted(listener: () => void): () => void;
  /** Complete element records with fresh ids; a label becomes a bound text element. */
  convertToExcalidrawElements(skeletons: ElementSkeleton[]): unknown[];
  /**
   * The scene as an image, cropped to its elements plus a small margin, inserted
   * images included: PNG at twice the scene's size, or SVG text.
   */
  exportImage(
    format: ExportFormat,
    background: ExportBackground,
  ): Promise<Blob | string>;
  /** Client coordinates to scene coordinates under the canvas's current view. */
  viewportCoordsToSceneCoords(
    point: ClientPoint,
    appState: Record<string, unknown>,
  ): { x: number; y: number };
}
