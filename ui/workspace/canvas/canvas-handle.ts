// What the workspace needs of a mounted canvas. Kept free of the canvas kit's
// own types so the store can be exercised without loading the kit.

export interface SceneUpdate {
  /** Replaces the whole scene when given. */
  elements?: readonly unknown[];
  /** Merged into the current app state; keys not given are kept. */
  appState?: Record<string, unknown>;
}

export interface CanvasHandle {
  updateScene(scene: SceneUpdate): void;
  /** The current, non-deleted elements. */
  getSceneElements(): readonly unknown[];
  /** The whole current app state. */
  getAppState(): Record<string, unknown>;
}
