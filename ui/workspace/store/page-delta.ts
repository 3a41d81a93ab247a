/** What the store holds of a page's elements: each one's version stamp, and their order. */
export interface ElementsBase {
  stamps: Map<string, string>;
  order: string[];
}

type Stamped = { id?: unknown; version?: unknown; versionNonce?: unknown };

/**
 * The base the elements make once stored; null when one of them cannot be
 * told apart by id and version (such a page is always written whole).
 */
export function elementsBase(
  elements: readonly unknown[],
): ElementsBase | null {
  const stamps = new Map<string, string>();
  const order: string[] = [];
  for (const element of elements) {
    const e = element as Stamped | null;
    if (
      typeof e !== "object" ||
      e === null ||
      typeof e.id !== "string" ||
      e.id === "" ||
      typeof e.version !== "number" ||
      stamps.has(e.id)
    ) {
      return null;
    }
    stamps.set(e.id, `${e.version}:${String(e.versionNonce)}`);
    order.push(e.id);
  }
  return { stamps, order };
}

/** The elements added or changed from `base` to `next` (the base of `elements`), in page order. */
export function changedElements(
  elements: readonly unknown[],
  base: ElementsBase,
  next: ElementsBase,
): unknown[] {
  return elements.filter((_, i) => {
    const id = next.order[i]!;
    return base.stamps.get(id) !== next.stamps.get(id);
  });
}
