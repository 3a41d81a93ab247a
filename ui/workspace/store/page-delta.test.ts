import { describe, expect, it } from "vitest";
import { changedElements, elementsBase } from "./page-delta";

const el = (id: string, version = 1, versionNonce = 7) => ({
  id,
  version,
  versionNonce,
});

describe("changedElements", () => {
  const base = elementsBase([el("a"), el("b"), el("c")])!;

  it.each([
    ["nothing changed", [el("a"), el("b"), el("c")], []],
    ["a new version", [el("a"), el("b", 2), el("c")], ["b"]],
    ["a new nonce", [el("a"), el("b", 1, 8), el("c")], ["b"]],
    ["added, one gone, reordered", [el("d"), el("c"), el("a")], ["d"]],
    ["all cleared", [], []],
  ])("%s", (_, elements, changed) => {
    const next = elementsBase(elements)!;
    const ids = changedElements(elements, base, next).map(
      (e) => (e as { id: string }).id,
    );
    expect(ids).toEqual(changed);
  });

  it("has no base for elements it cannot tell apart", () => {
    expect(elementsBase([el("a"), el("a")])).toBeNull();
    expect(elementsBase([{ id: "a" }])).toBeNull();
    expect(elementsBase([null])).toBeNull();
    expect(elementsBase([{ version: 1 }])).toBeNull();
  });
});
