import { invoke } from "../../bridge/invoke";
import {
  StorageKeys,
  readPreference,
  writePreference,
} from "../../storage/page-storage";
import type {
  CanvasHandle,
  ExportBackground,
  ExportFormat,
} from "../canvas/canvas-handle";

/** The background exports use: white unless the presenter chose transparent. */
export function readExportBackground(): ExportBackground {
  return readPreference(StorageKeys.exportBackground) === "transparent"
    ? "transparent"
    : "white";
}

export function storeExportBackground(background: ExportBackground): void {
  writePreference(StorageKeys.exportBackground, background);
}

/** Standard base64 of a blob's bytes, in slices small enough for the call stack. */
export async function blobToBase64(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = "";
  const slice = 0x8000;
  for (let at = 0; at < bytes.length; at += slice) {
    binary += String.fromCharCode(...bytes.subarray(at, at + slice));
  }
  return btoa(binary);
}

function hasDrawing(canvas: CanvasHandle): boolean {
  return canvas.getSceneElements().length > 0;
}

export const EMPTY_PAGE = "The page has nothing drawn on it.";

/** Puts the page on the system clipboard as a PNG. */
export async function copyPageAsImage(
  canvas: CanvasHandle,
  background: ExportBackground,
): Promise<void> {
  if (!hasDrawing(canvas)) throw new Error(EMPTY_PAGE);
  const png = await canvas.exportImage("png", background);
  if (typeof png === "string") throw new Error("The page did not render.");
  await invoke("copy_image_to_clipboard", { png: await blobToBase64(png) });
}

/** The page's image as the save command carries it: base64 PNG or SVG text. */
export async function pageImageData(
  canvas: CanvasHandle,
  format: ExportFormat,
  background: ExportBackground,
): Promise<string> {
  if (!hasDrawing(canvas)) throw new Error(EMPTY_PAGE);
  const image = await canvas.exportImage(format, background);
  return typeof image === "string" ? image : blobToBase64(image);
}

/** Asks where to save and saves there; the path, or null when cancelled. */
export async function savePageAs(
  canvas: CanvasHandle,
  format: ExportFormat,
  title: string,
  background: ExportBackground,
): Promise<string | null> {
  const data = await pageImageData(canvas, format, background);
  return invoke<string | null>("save_export", { format, name: title, data });
}
