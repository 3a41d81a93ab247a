/** What of a stored element list the canvas can take. */
export interface ReadableElements {
  elements: object[];
  /** Entries left out: anything but an object with a string `type`. */
  dropped: number;
}

function isReadable(element: unknown): element is { type: string } {
  return (
    typeof element === "object" &&
    element !== null &&
    !Array.isArray(element) &&
    typeof (element as { type?: unknown }).type === "string"
  );
}

/**
 * A damaged record still opens with what is readable: one bad entry makes the
 * canvas kit refuse the whole scene, and the page would never show.
 */
export function readableElements(elements: unknown): ReadableElements {
  if (!Array.isArray(elements)) {
    return { elements: [], dropped: elements == null ? 0 : 1 };
  }
  const kept = elements.filter(isReadable);
  return { elements: kept, dropped: elements.length - kept.length };
}

/** The note shown once when a page is opened without some of its entries. */
export function droppedElementsNote(dropped: number): string {
  return dropped === 1
    ? "1 unreadable element of this page was left out."
    : `${dropped} unreadable elements of this page were left out.`;
}
