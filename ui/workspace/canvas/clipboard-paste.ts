// A paste over the canvas takes what the system clipboard holds from the shell: the web view's
// own paste sees no images, nor text offered only under the X targets (UTF8_STRING, STRING) as
// terminals and xclip offer it. An image then goes the way of a file dropped at the pointer; text
// goes to the canvas kit's own paste, which turns its clipboard JSON into elements and other text
// into a text element, at the pointer.

import { invoke } from "../../bridge";

/** What the shell answers: an image file (its type, its bytes in base64), text, or nothing. */
export type ShellClipboard =
  | { kind: "image"; type: string; data: string }
  | { kind: "text"; text: string }
  | { kind: "empty" };

const CONTAINER = ".excalidraw-container";

function isWritable(element: Element | null): boolean {
  return (
    element instanceof HTMLInputElement ||
    element instanceof HTMLTextAreaElement ||
    element instanceof HTMLSelectElement ||
    (element instanceof HTMLElement && element.isContentEditable)
  );
}

/**
 * The canvas kit's container when a paste now belongs to the canvas: the focus
 * is inside it and not in a text field (its own text editing included), which
 * keeps the engine's paste.
 */
export function canvasPasteTarget(): HTMLElement | null {
  const container = document.querySelector<HTMLElement>(CONTAINER);
  const active = document.activeElement;
  if (!container || !container.contains(active) || isWritable(active)) {
    return null;
  }
  return container;
}

/**
 * Ctrl+V, the paste key the page takes over the canvas: the V key of the
 * layout, or of the physical keyboard in a layout without Latin letters.
 */
export function isPasteKey(event: KeyboardEvent): boolean {
  const latin = /^[a-z]$/i.test(event.key);
  return (
    event.ctrlKey &&
    !event.shiftKey &&
    !event.altKey &&
    !event.metaKey &&
    (latin ? event.key.toLowerCase() === "v" : event.code === "KeyV")
  );
}

export function imageFile(image: { type: string; data: string }): File {
  const binary = atob(image.data);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  const extension = image.type.split("/")[1] ?? "png";
  return new File([bytes], `pasted.${extension}`, { type: image.type });
}

/** What the system clipboard holds; rejects with the shell's reason (too large, unreadable). */
export function readClipboard(): Promise<ShellClipboard> {
  return invoke<ShellClipboard>("read_clipboard");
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

const KIT_CLIPBOARD = /^\s*\{\s*"type"\s*:\s*"excalidraw\/clipboard"\s*,\s*/;

/**
 * The text as the kit's paste should read it. The kit tries any pasted text as
 * a spreadsheet before it tries it as its own clipboard JSON, and a one-line
 * JSON text passes its first check, so it splits all of it into cells, twice:
 * most of a second for a few megabytes of drawing. Its own clipboard text gets
 * a tab and a line break in the JSON whitespace after the type, which leaves
 * the value the same and makes the spreadsheet check give up at once (the
 * first line has two tab-separated cells, the next one a single cell). A text
 * in that form already is answered as it is.
 */
export function kitPasteText(text: string): string {
  return text.replace(KIT_CLIPBOARD, '{"type"\t:"excalidraw/clipboard",\n');
}

/**
 * Hands text to the canvas kit as a paste: it listens on the document and reads
 * the event's text/plain, placing what it makes at the pointer it tracks. The
 * event is the page's own (untrusted), so the page's paste guard lets it pass.
 */
export function pasteTextOnCanvas(text: string): void {
  const data = new DataTransfer();
  data.setData("text/plain", kitPasteText(text));
  const paste = new ClipboardEvent("paste", {
    bubbles: true,
    cancelable: true,
    clipboardData: data,
  });
  document.dispatchEvent(paste);
}

/** Hands what the clipboard holds to the canvas at (x, y); nothing when it is empty. */
export function pasteOnCanvas(
  container: HTMLElement,
  contents: ShellClipboard,
  x: number,
  y: number,
): void {
  if (contents.kind === "image") {
    dropOnCanvas(container, imageFile(contents), x, y);
  } else if (contents.kind === "text") {
    pasteTextOnCanvas(contents.text);
  }
}
