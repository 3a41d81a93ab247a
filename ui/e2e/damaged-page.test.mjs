import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  DEADLINE_MS,
  canvasReady,
  savedChats,
  startWorkspaceSite,
} from "./support/workspace-page.mjs";

/** @type {Awaited<ReturnType<typeof startWorkspaceSite>>} */
let site;

before(async () => {
  site = await startWorkspaceSite();
});

after(async () => {
  await site?.close();
});

/**
 * A freehand stroke as the canvas stores it.
 * @param {string} id
 */
function stroke(id) {
  return {
    id,
    type: "freedraw",
    x: 100,
    y: 100,
    width: 50,
    height: 20,
    angle: 0,
    strokeColor: "#ff0000",
    backgroundColor: "transparent",
    fillStyle: "solid",
    strokeWidth: 1,
    strokeStyle: "solid",
    roughness: 1,
    opacity: 100,
    groupIds: [],
    frameId: null,
    roundness: null,
    seed: 1,
    version: 1,
    versionNonce: 1,
    isDeleted: false,
    boundElements: null,
    updated: 1,
    link: null,
    locked: false,
    points: [
      [0, 0],
      [50, 20],
    ],
    pressures: [],
    simulatePressure: true,
    lastCommittedPoint: null,
  };
}

/**
 * @param {string} id
 * @param {string} title
 * @param {unknown} elements
 * @param {unknown} [appState]
 */
function page(id, title, elements, appState = {}) {
  return {
    id,
    title,
    timestamp: Date.now(),
    isPinned: false,
    elements,
    appState,
    nextAutoNumber: 1,
  };
}

const damagedChats = () => [
  {
    id: "chat_damaged",
    title: "Damaged",
    timestamp: Date.now() - 1000,
    pages: [
      page("d1", "Readable in part", [null, 5, "x", stroke("s1"), [1]]),
      page("d2", "Unshowable", [stroke("s2")], {
        zoom: { value: "x" },
        scrollX: {},
      }),
    ],
  },
  {
    id: "chat_fine",
    title: "Fine",
    timestamp: Date.now() - 5000,
    pages: [page("f1", "Fine page", [stroke("s3")])],
  },
];

/** @param {import("playwright-core").Page} page */
async function openSidebar(page) {
  await page.getByTestId("sidebar-toggle-button").click();
  await page.getByTestId("sidebar").waitFor();
}

describe("a damaged stored page", () => {
  it("opens with its readable elements and says once what was left out", async () => {
    const { context, page, watch } = await site.open({
      storage: { excalidraw_chats: JSON.stringify(damagedChats()) },
    });
    try {
      await openSidebar(page);
      await page
        .getByTestId("sidebar-chats")
        .getByRole("listitem")
        .filter({ hasText: "Damaged" })
        .click();
      await canvasReady(page);
      await page
        .getByText("4 unreadable elements of this page were left out.")
        .waitFor({ timeout: DEADLINE_MS });

      const chats = await savedChats(page);
      const damaged = chats.find((c) => c.id === "chat_damaged");
      assert.deepEqual(
        damaged.pages[0].elements.map((/** @type {any} */ e) => e.id),
        ["s1"],
      );
      // The only console trace is the warning with the count; no error, no rejection.
      const problems = await watch.problems();
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
