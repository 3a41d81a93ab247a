// Images on the system clipboard reach the canvas through the shell: the web view's paste event
// carries no data for them. The image then goes the way of a file dropped at the pointer.

import { invoke } from "../../bridge";

/** What the shell answers: the image file's type and its bytes in base64. */
export interface ShellClipboardImage {
  type: string;
  data: string;
}

/** Whether a paste brought nothing the canvas can use by itself, so the shell is asked. */
export function pasteNeedsShell(data: DataTransfer | null): boolean {
  if (!data) return true;
  if (data.files.length > 0) return false;
  const types = [...data.types];
  // A file manager's copy is a list of file URIs (and their paths as text).
  return types.length === 0 || types.includes("text/uri-list");
}

export function imageFile(image: ShellClipboardImage): File {
  const binary = atob(image.data);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  const extension = image.type.split("/")[1] ?? "png";
  return new File([bytes], `pasted.${extension}`, { type: image.type });
}

/** The image on the system clipboard as a file, or null when it holds none. */
export async function readClipboardImage(): Promise<File | null> {
  const image = await invoke<ShellClipboardImage | null>(
    "read_clipboard_image",
  );
  return image ? imageFile(image) : null;
}

/**
 * Hands a file to the canvas as a drop at (x, y). The drop's data is a plain
 * object: the canvas reads only its files, and no browser needs to let a page
 * build a real drag transfer.
 */
export function dropOnCanvas(
  container: HTMLElement,
  file: File,
  x: number,
  y: number,
): void {
  const files = Object.assign([file], {
    item: (i: number) => (i === 0 ? file : null),
  });
  const transfer = {
    files,
    items: [],
    types: ["Files"],
    getData: () => "",
  };
  const drop = new MouseEvent("drop", {
    bubbles: true,
    cancelable: true,
    clientX: x,
    clientY: y,
  });
  Object.defineProperty(drop, "dataTransfer", { value: transfer });
  container.dispatchEvent(drop);
}
