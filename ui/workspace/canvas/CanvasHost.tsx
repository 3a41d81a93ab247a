import "@excalidraw/excalidraw/index.css";
import "./CanvasHost.css";

import {
  Excalidraw,
  convertToExcalidrawElements,
  exportToBlob,
  exportToSvg,
  getSceneVersion,
  restoreAppState,
  restoreElements,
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
import { CanvasError } from "./CanvasError";
import type {
  CanvasHandle,
  ExportBackground,
  ExportFormat,
  ImageFile,
  SceneUpdate,
} from "./canvas-handle";
import { narrowKitCanvasClears } from "./narrow-clears";
import { initialScene } from "./page-scene";
import { droppedElementsNote, readableElements } from "./readable-elements";
import { repeatRestingPenMoves } from "./resting-pen";

// Before the kit first draws.
narrowKitCanvasClears();
repeatRestingPenMoves();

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
type KitElements = Parameters<typeof restoreElements>[0];
type KitAppState = Parameters<typeof restoreAppState>[0];

const UI_OPTIONS = { canvasActions: CANVAS_ACTIONS };

const PASTE_EVENTS = ["paste", "drop"] as const;

/** Scene pixels around the drawing in an exported image. */
const EXPORT_MARGIN = 16;
/** Exported PNGs are drawn at this multiple of the scene's size. */
const PNG_SCALE = 2;

async function exportScene(
  api: ExcalidrawImperativeAPI,
  format: ExportFormat,
  background: ExportBackground,
): Promise<Blob | string> {
  const elements = api.getSceneElements();
  const appState = {
    ...api.getAppState(),
    exportBackground: background === "white",
    viewBackgroundColor: "#ffffff",
    exportWithDarkMode: false,
    exportEmbedScene: false,
  };
  const files = api.getFiles();
  if (format === "png") {
    return exportToBlob({
      elements,
      appState,
      files,
      exportPadding: EXPORT_MARGIN,
      mimeType: "image/png",
      getDimensions: (width: number, height: number) => ({
        width: width * PNG_SCALE,
        height: height * PNG_SCALE,
        scale: PNG_SCALE,
      }),
    });
  }
  const svg = await exportToSvg({
    elements,
    appState,
    files,
    exportPadding: EXPORT_MARGIN,
  });
  return new XMLSerializer().serializeToString(svg);
}

declare global {
  interface Window {
    /** The kit's switch: draw its canvases once per animation frame instead of at each change. */
    EXCALIDRAW_THROTTLE_RENDER?: boolean;
  }
}

/** How long a paste that changes nothing keeps the kit's drawing deferred. */
const PASTE_CHANGE_MS = 10_000;

/** Who hears of the kit's duplications (a paste or a drop places copies of what it brought). */
type DuplicateListeners = Set<() => void>;

// The kit handles a paste or a drop asynchronously (it reads the data, then
// restores and places the elements) and reports the scene it made through its
// change event. It draws that scene in the same task, and a large drawing
// takes seconds to draw; the page's saves are posted only once the task is
// over. So from the paste until the pasted scene is on screen the kit defers
// its drawing to the next animation frame (its own switch, read at each
// draw): the save is posted first and the store writes it while the canvas
// draws. The switch goes back once a frame has passed without a change, when
// no deferred drawing is left to come after a later, immediate one.
//
// The change event itself comes late for a large paste: after the kit's
// render pass and its history's copy of the scene. The pasted elements are in
// the scene as soon as the kit's synchronous placing is over (its duplication
// call is the last step before it), so the listener is told then, in a
// microtask, with the elements as the change event will report them.
function pastedScenes(
  api: ExcalidrawImperativeAPI,
  duplicated: DuplicateListeners,
  listener: () => void,
): () => void {
  let before: number | null = null;
  let changedSinceFrame = false;
  let settling = false;
  let fallback: ReturnType<typeof setTimeout> | undefined;
  const drawAtOnce = () => {
    clearTimeout(fallback);
    window.EXCALIDRAW_THROTTLE_RENDER = false;
  };
  const settle = () => {
    settling = true;
    requestAnimationFrame(() => {
      if (changedSinceFrame) {
        changedSinceFrame = false;
        settle();
        return;
      }
      settling = false;
      drawAtOnce();
    });
  };
  const started = () => {
    before = getSceneVersion(api.getSceneElementsIncludingDeleted());
    window.EXCALIDRAW_THROTTLE_RENDER = true;
    clearTimeout(fallback);
    fallback = setTimeout(() => {
      if (!settling) settle();
    }, PASTE_CHANGE_MS);
  };
  for (const type of PASTE_EVENTS) {
    document.addEventListener(type, started, true);
  }
  const changed = (elements: Parameters<typeof getSceneVersion>[0]) => {
    if (before === null || getSceneVersion(elements) === before) return;
    before = null;
    listener();
    if (!settling) settle();
  };
  const placed = () => {
    if (before === null) return;
    queueMicrotask(() => changed(api.getSceneElementsIncludingDeleted()));
  };
  duplicated.add(placed);
  const stop = api.onChange((elements) => {
    changedSinceFrame = true;
    changed(elements);
  });
  return () => {
    for (const type of PASTE_EVENTS) {
      document.removeEventListener(type, started, true);
    }
    duplicated.delete(placed);
    stop();
    drawAtOnce();
  };
}

function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  return (
    typeof a === "object" &&
    a !== null &&
    typeof b === "object" &&
    b !== null &&
    JSON.stringify(a) === JSON.stringify(b)
  );
}

// App state values the canvas holds already are left out: given again as a
// new object (a zoom, say), the kit would draw every element again, seconds
// for a page of thousands of strokes.
function withoutHeldValues(scene: SceneUpdate, held: AppState): SceneUpdate {
  if (!scene.appState) return scene;
  const current = held as unknown as Record<string, unknown>;
  return {
    ...scene,
    appState: Object.fromEntries(
      Object.entries(scene.appState).filter(
        ([key, value]) => !sameValue(value, current[key]),
      ),
    ),
  };
}

function toCanvasHandle(
  api: ExcalidrawImperativeAPI,
  duplicated: DuplicateListeners,
): CanvasHandle {
  return {
    updateScene: (scene) =>
      api.updateScene(
        withoutHeldValues(scene, api.getAppState()) as KitSceneUpdate,
      ),
    setActiveTool: (type) =>
      api.setActiveTool({ type } as Parameters<typeof api.setActiveTool>[0]),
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
    onPasted: (listener) => pastedScenes(api, duplicated, listener),
    convertToExcalidrawElements: (skeletons) =>
      convertToExcalidrawElements(skeletons as KitSkeletons),
    exportImage: (format, background) => exportScene(api, format, background),
    viewportCoordsToSceneCoords: (point, appState) =>
      viewportCoordsToSceneCoords(point, appState as unknown as AppState),
  };
}

interface CanvasHostProps {
  page: Page;
  /** The page's image files at hand when it mounts; later ones come through addFiles. */
  files: readonly ImageFile[];
  onCanvas: (canvas: CanvasHandle) => void;
}

// The kit restores initialData asynchronously and, when that throws, stays on
// its loading screen for good; the same restore run first tells in time.
function sceneProblem(scene: ReturnType<typeof initialScene>): string | null {
  try {
    restoreElements(scene.elements as unknown as KitElements, null);
    restoreAppState(scene.appState as unknown as KitAppState, null);
    return null;
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
}

/** The whiteboard for one page; a new page id mounts a new canvas. */
export function CanvasHost({ page, files, onCanvas }: CanvasHostProps) {
  // Read once per mount by the kit; later changes to the page record are not reloaded.
  const loaded = useMemo(() => {
    const scene = initialScene(page);
    const { dropped } = readableElements(page.elements);
    if (dropped > 0) {
      console.warn(
        `Page ${page.id}: ${dropped} unreadable elements were left out.`,
      );
    }
    // Images given with the scene are loaded before its first drawing; handed
    // over after it, an image drawn as a placeholder meanwhile can stay one.
    const initialFiles = Object.fromEntries(files.map((f) => [f.id, f]));
    return {
      initialData: {
        ...scene,
        files: initialFiles,
      } as unknown as ExcalidrawInitialDataState,
      dropped,
      problem: sceneProblem(scene),
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- read once per page id, see above
  }, [page.id]);
  const duplicated = useMemo<DuplicateListeners>(
    () => new Set(),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- one set per mounted canvas
    [page.id],
  );
  const onDuplicate = useCallback(() => {
    for (const listener of duplicated) listener();
  }, [duplicated]);
  // The kit hands out its API before it applies initialData: a page loaded
  // into it any earlier would lose its own tool and colours to the mount
  // defaults, and a save could store the still-empty scene. Its first change
  // event comes once the scene is in place.
  const handleApi = useCallback(
    (api: ExcalidrawImperativeAPI) => {
      const stop = api.onChange(() => {
        stop();
        onCanvas(toCanvasHandle(api, duplicated));
        if (loaded.dropped > 0) {
          api.setToast({
            message: droppedElementsNote(loaded.dropped),
            closable: true,
            duration: 10000,
          });
        }
      });
    },
    [onCanvas, loaded, duplicated],
  );
  if (loaded.problem !== null) {
    return <CanvasError detail={loaded.problem} />;
  }
  return (
    <Excalidraw
      key={page.id}
      excalidrawAPI={handleApi}
      initialData={loaded.initialData}
      UIOptions={UI_OPTIONS}
      onDuplicate={onDuplicate}
    />
  );
}
