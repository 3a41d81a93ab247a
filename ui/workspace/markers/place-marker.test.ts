// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ChatStore, findActivePage } from "../store/chat-store";
import {
  fakeCanvas,
  fakeStore,
  storedChat,
  storedPage,
} from "../store/test-support";
import { placeMarker } from "./place-marker";

let db: ReturnType<typeof fakeStore>;
beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

/** A started store showing stored page p (with these fields) on a fake canvas. */
async function showing(
  fields: Parameters<typeof storedPage>[1],
  scene: unknown[],
) {
  db = fakeStore({
    chats: [storedChat("c", [storedPage("p", fields), storedPage("q")])],
  });
  const store = new ChatStore(db.backend);
  await store.start();
  store.handleSelectChat("c");
  const canvas = fakeCanvas(scene);
  store.setCanvas(canvas);
  return { store, canvas };
}

const groupId = () => "g";

/** Stored chat c's pages, as written to the store. */
const storedPages = () => db.chats().find((c) => c.id === "c")!.pages;

describe("placing a marker", () => {
  it("appends the marker to the scene and stores the page with its counter moved on", async () => {
    const { store, canvas } = await showing({ nextAutoNumber: 9 }, [
      { id: "s" },
    ]);
    expect(
      await placeMarker(store, canvas, { clientX: 50, clientY: 60 }, groupId),
    ).toBe(true);

    const [[scene]] = canvas.updateScene.mock.calls as [
      [{ elements: Array<Record<string, unknown>> }],
    ];
    expect(scene.elements.map((e) => e.id ?? e.type)).toEqual([
      "s",
      "ellipse",
      "ellipse",
    ]);
    expect(scene.elements[2]).toMatchObject({ x: 30, y: 40 });
    expect(scene.elements[2].label).toMatchObject({ text: "9", fontSize: 17 });

    await store.flush();
    const stored = storedPages()[0]!;
    expect(stored.id).toBe("p");
    expect(stored.nextAutoNumber).toBe(10);
    expect(stored.elements).toEqual(scene.elements);
  });

  it.each([
    ["missing", undefined],
    ["not a number", "7"],
    ["zero", 0],
  ])("a counter that is %s counts as 1", async (_name, stored) => {
    const { store, canvas } = await showing(
      { nextAutoNumber: stored as unknown as number },
      [],
    );
    await placeMarker(store, canvas, { clientX: 0, clientY: 0 }, groupId);
    const [[scene]] = canvas.updateScene.mock.calls as [
      [{ elements: Array<{ label?: { text: string } }> }],
    ];
    expect(scene.elements[1].label?.text).toBe("1");
    expect(findActivePage(store.getState())?.nextAutoNumber).toBe(2);
  });

  it("a release whose page was left before the marker was made places nothing", async () => {
    const { store, canvas } = await showing({}, []);
    const placing = placeMarker(
      store,
      canvas,
      { clientX: 0, clientY: 0 },
      groupId,
    );
    store.handleSelectPage("q");
    expect(await placing).toBe(false);
    expect(canvas.updateScene).not.toHaveBeenCalled();
    await store.flush();
    expect(storedPages().map((p) => p.nextAutoNumber)).toEqual([1, 1]);
  });
});
