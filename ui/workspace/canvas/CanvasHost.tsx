import "@excalidraw/excalidraw/index.css";
import "./CanvasHost.css";

import {
  Excalidraw,
  convertToExcalidrawElements,
  getSceneVersion,
  viewportCoordsToSceneCoords,
} from "@excalidraw/excalidraw";
import type {
  AppState,
  BinaryFileData,
  ExcalidrawImperativeAPI,
  ExcalidrawInitialDataState,
} from "@excalidraw/excalidraw/types";
import { useCallback, useMemo } from "react";
import type { Page } from "../store/records";
import type { CanvasHandle } from "./canvas-handle";
import { initialScene } from "./page-scene";

const CANVAS_ACTIONS = {
  changeViewBackgroundColor: false,
  clearCanvas: false,
  export: false,
  loadScene: false,
  saveToActiveFile: false,
  toggleTheme: false,
  saveAsImage: false,
} as const;

type KitSceneUpdate = Parameters<ExcalidrawImperativeAPI["updateScene"]>[0];
type KitSkeletons = Parameters<typeof convertToExcalidrawElements>[0];

const UI_OPTIONS = { canvasActions: CANVAS_ACTIONS };

function toCanvasHandle(api: ExcalidrawImperativeAPI): CanvasHandle {
  return {
    updateScene: (scene) => api.updateScene(scene as KitSceneUpdate),
    getSceneElements: () => api.getSceneElements(),
    getAppState: () =>
      ({ ...api.getAppState() }) as unknown as Record<string, unknown>,
    onSceneChange: (listener) => {
      let version = getSceneVersion(api.getSceneElementsIncludingDeleted());
      return api.onChange((elements) => {
        const next = getSceneVersion(elements);
        if (next === version) return;
        version = next;
        listener();
      });
    },
    getFiles: () => api.getFiles(),
    addFiles: (files) => api.addFiles(files as BinaryFileData[]),
    onPointerUp: (listener) => api.onPointerUp(listener),
    convertToExcalidrawElements: (skeletons) =>
      convertToExcalidrawElements(skeletons as KitSkeletons),
    viewportCoordsToSceneCoords: (point, appState) =>
      viewportCoordsToSceneCoords(point, appState as unknown as AppState),
  };
}

interface CanvasHostProps {
  page: Page;
  onCanvas: (canvas: CanvasHandle) => void;
}

/** The whiteboard for one page; a new page id mounts a new canvas. */
export function CanvasHost({ page, onCanvas }: CanvasHostProps) {
  // The kit hands out its API before it applies initialData: a page loaded
  // into it any earlier would lose its own tool and colours to the mount
  // defaults, and a save could store the still-empty scene. Its first change
  // event comes once the scene is in place.
  const handleApi = useCallback(
    (api: ExcalidrawImperativeAPI) => {
      const stop = api.onChange(() => {
        stop();
        onCanvas(toCanvasHandle(api));
      });
    },
    [onCanvas],
  );
  // Read once per mount by the kit; later changes to the page record are not reloaded.
  const initialData = useMemo(
    () => initialScene(page) as unknown as ExcalidrawInitialDataState,
    [page.id],
  );
  return (
    <Excalidraw
      key={page.id}
      excalidrawAPI={handleApi}
      initialData={initialData}
      UIOptions={UI_OPTIONS}
    />
  );
}
