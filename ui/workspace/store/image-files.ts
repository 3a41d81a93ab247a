import type { StoredFile } from "./workspace-backend";

/** The file ids the page's image elements show, each once, in element order. */
export function referencedFileIds(elements: readonly unknown[]): string[] {
  const ids = new Set<string>();
  for (const element of elements) {
    const e = element as { type?: unknown; fileId?: unknown } | null;
    if (e?.type === "image" && typeof e.fileId === "string" && e.fileId) {
      ids.add(e.fileId);
    }
  }
  return [...ids];
}

/** A canvas file record as the store keeps it; null when it carries no image data. */
export function toStoredFile(value: unknown): StoredFile | null {
  const f = value as Partial<StoredFile> | null;
  if (
    typeof f !== "object" ||
    f === null ||
    typeof f.id !== "string" ||
    typeof f.mimeType !== "string" ||
    typeof f.dataURL !== "string" ||
    !f.dataURL.startsWith("data:")
  ) {
    return null;
  }
  const created = typeof f.created === "number" ? f.created : Date.now();
  return { id: f.id, mimeType: f.mimeType, dataURL: f.dataURL, created };
}
