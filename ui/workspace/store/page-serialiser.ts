import type { Page } from "./records";

interface Versioned {
  id: string;
  version: number;
  versionNonce: number;
}

interface Entry {
  version: number;
  versionNonce: number;
  /** The copy's JSON text; null until a whole page's text needs it. */
  text: string | null;
  /** A detached copy of the element: parsed from its text, or as read from the store. */
  copy: unknown;
}

const WARM_SLICE_MS = 6;

function whenIdle(run: () => void): void {
  if (typeof requestIdleCallback === "function") requestIdleCallback(run);
  else setTimeout(run, 0);
}

function isVersioned(value: unknown): value is Versioned {
  const v = value as Partial<Versioned> | null;
  return (
    typeof v === "object" &&
    v !== null &&
    typeof v.id === "string" &&
    typeof v.version === "number" &&
    typeof v.versionNonce === "number"
  );
}

function isCurrent(entry: Entry | undefined, element: Versioned) {
  return (
    entry !== undefined &&
    entry.version === element.version &&
    entry.versionNonce === element.versionNonce
  );
}

/**
 * Copies and serialises pages element by element, keeping each element's text
 * and copy until the canvas changes it (every change moves its version on).
 * Saving a large page while one stroke grows thus costs that stroke, not the
 * page: the main thread must never stall while the user draws.
 */
export class PageSerialiser {
  private readonly entries = new Map<string, Entry>();

  /** Detached copies of the canvas's elements, unchanged ones reused as they were. */
  capture(elements: readonly unknown[]): unknown[] {
    return elements.map((element) => {
      if (!isVersioned(element)) return JSON.parse(JSON.stringify(element));
      return this.entryFor(element).copy;
    });
  }

  /**
   * Prepares the text and copy of elements not seen yet, a slice at a time
   * while the page is idle, so that the first save of a page just loaded does
   * not serialise all of it at once. `elements` is read when the work starts.
   */
  warm(elements: () => readonly unknown[], idle = whenIdle): () => void {
    let stopped = false;
    let pending: readonly unknown[] | null = null;
    let next = 0;
    const step = () => {
      if (stopped) return;
      pending ??= elements();
      const end = performance.now() + WARM_SLICE_MS;
      while (next < pending.length && performance.now() < end) {
        const element = pending[next++];
        if (isVersioned(element)) this.entryFor(element);
      }
      if (next < pending.length) idle(step);
    };
    idle(step);
    return () => {
      stopped = true;
    };
  }

  /**
   * Takes a page's elements as read from the store as the copies of the
   * canvas's elements of the same id and version: the canvas gets them
   * restored into objects of its own, so they stay detached, and a large page
   * just opened is neither copied nor serialised again. Their texts are
   * written only when a whole page's text needs them.
   */
  adopt(elements: readonly unknown[]): void {
    for (const element of elements) {
      if (!isVersioned(element)) continue;
      if (isCurrent(this.entries.get(element.id), element)) continue;
      this.entries.set(element.id, {
        version: element.version,
        versionNonce: element.versionNonce,
        text: null,
        copy: element,
      });
    }
  }

  private entryFor(element: Versioned): Entry {
    const entry = this.entries.get(element.id);
    if (isCurrent(entry, element)) return entry!;
    const text = JSON.stringify(element);
    const fresh: Entry = {
      version: element.version,
      versionNonce: element.versionNonce,
      text,
      copy: JSON.parse(text) as unknown,
    };
    this.entries.set(element.id, fresh);
    return fresh;
  }

  /** The page record's JSON text, exactly as JSON.stringify would write it. */
  text(page: Page): string {
    // One join over every piece, so the large text is copied once.
    const pieces: string[] = [];
    for (const [key, value] of Object.entries(page)) {
      if (value === undefined) continue;
      pieces.push(pieces.length === 0 ? "{" : ",", JSON.stringify(key), ":");
      if (key !== "elements") {
        pieces.push(JSON.stringify(value));
        continue;
      }
      pieces.push("[");
      this.elementTexts(page.elements).forEach((text, i) => {
        if (i > 0) pieces.push(",");
        pieces.push(text);
      });
      pieces.push("]");
    }
    return pieces.length === 0 ? "{}" : pieces.join("") + "}";
  }

  /** Drops what is kept for elements no longer on any of these pages. */
  keepOnly(pages: readonly Page[]): void {
    const live = new Set<string>();
    for (const page of pages) {
      for (const element of page.elements) {
        if (isVersioned(element)) live.add(element.id);
      }
    }
    for (const id of this.entries.keys()) {
      if (!live.has(id)) this.entries.delete(id);
    }
  }

  private elementTexts(elements: readonly unknown[]): string[] {
    return elements.map((element) => {
      if (isVersioned(element)) {
        const entry = this.entries.get(element.id);
        // The copy itself, not an equal one: only then is its text the same.
        if (isCurrent(entry, element) && entry!.copy === element) {
          return (entry!.text ??= JSON.stringify(element));
        }
      }
      return JSON.stringify(element) ?? "null";
    });
  }
}
