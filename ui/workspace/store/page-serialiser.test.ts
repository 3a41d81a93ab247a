import { describe, expect, it } from "vitest";
import { PageSerialiser } from "./page-serialiser";
import { storedPage } from "./test-support";

const stroke = (id: string, version = 1) => ({
  id,
  type: "freedraw",
  version,
  versionNonce: version * 10,
  points: [
    [0, 0],
    [1, 2.5],
  ],
  text: 'quote " and \u2028 and é',
});

describe("page serialiser", () => {
  it("writes exactly what JSON.stringify writes, for copies and for other records", () => {
    const serialiser = new PageSerialiser();
    const elements = serialiser.capture([stroke("a"), stroke("b", 3)]);
    const pages = [
      storedPage("p", { elements, appState: { zoom: { value: 2 } } }),
      storedPage("q", { elements: [{ id: "plain" }, stroke("a", 2)] }),
      { ...storedPage("r"), extra: undefined, later: [1] },
    ];
    for (const page of pages) {
      expect(serialiser.text(page)).toBe(JSON.stringify(page));
    }
  });

  it("never reuses a text once the canvas changed the element in place", () => {
    const serialiser = new PageSerialiser();
    const [copy] = serialiser.capture([stroke("a")]) as [
      ReturnType<typeof stroke>,
    ];
    copy.points.push([9, 9]);
    copy.version = 2;
    const page = storedPage("p", { elements: [copy] });
    expect(serialiser.text(page)).toBe(JSON.stringify(page));
  });

  it("prepares elements in idle slices, which later captures reuse", () => {
    const serialiser = new PageSerialiser();
    const live = [stroke("a"), stroke("b")];
    const slices: (() => void)[] = [];
    serialiser.warm(
      () => live,
      (run) => slices.push(run),
    );
    while (slices.length > 0) slices.shift()!();
    const first = serialiser.capture(live);
    expect(first).toEqual(live);
    expect(serialiser.capture(live)[1]).toBe(first[1]);
  });

  it("takes stored elements as the copies of the canvas's same versions, their text written only when needed", () => {
    const serialiser = new PageSerialiser();
    const stored = [stroke("a"), stroke("b", 2)];
    serialiser.adopt(stored);
    const canvas = [{ ...stroke("a"), index: "a0" }, stroke("b", 3)];
    const captured = serialiser.capture(canvas);
    expect(captured[0]).toBe(stored[0]);
    expect(captured[1]).toEqual(canvas[1]);
    expect(captured[1]).not.toBe(canvas[1]);
    const page = storedPage("p", { elements: captured });
    expect(serialiser.text(page)).toBe(JSON.stringify(page));
  });
});
