import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  canvasReady,
  drawStroke,
  savedChats,
  startWorkspaceSite,
  storedChats,
  tooltipOf,
  until,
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
 * The markers of a stored page: each circle's centre and its label.
 * @param {any} page  a stored page record
 */
function markersOf(page) {
  /** @type {any[]} */
  const elements = page.elements;
  return elements
    .filter((e) => e.type === "ellipse" && e.backgroundColor === "#8B5CF6")
    .map((circle) => {
      const label = elements.find((e) => e.containerId === circle.id);
      return {
        at: [circle.x + 20, circle.y + 20],
        text: label?.text,
        fontSize: label?.fontSize,
      };
    });
}

/** @param {import("playwright-core").Page} page */
function controls(page) {
  const badge = page.getByTestId("auto-numbering-badge");
  return {
    toggle: page
      .getByTestId("auto-numbering-control")
      .locator("button")
      .first(),
    reset: page.getByRole("button", { name: "Reset auto numbering to 1" }),
    badge,
    /** @param {string} text */
    badgeShows: (text) =>
      until(
        async () => (await badge.textContent()) === text,
        `the badge to show ${text}`,
      ),
  };
}

/**
 * Waits until a page of the front chat, as stored without saving the canvas
 * first, holds this many markers.
 * @param {import("playwright-core").Page} page
 * @param {number} count
 * @param {number} pageIndex
 */
function untilMarkers(page, count, pageIndex = 0) {
  return until(async () => {
    const stored = (await storedChats(page))[0]?.pages[pageIndex];
    const markers = stored ? markersOf(stored) : [];
    return markers.length === count ? { stored, markers } : null;
  }, `${count} stored marker(s)`);
}

/** @param {import("playwright-core").Page} page */
async function openSidebarPages(page) {
  await page.getByTestId("sidebar-toggle-button").click();
  await page.getByTestId("sidebar-chats").getByRole("listitem").first().click();
  await page.getByTestId("sidebar-pages").waitFor();
}

describe("auto-numbered markers", () => {
  it("number clicks 1, 2, 3 in the canvas font; a drag places none; reset starts at 1 again", async () => {
    const { context, page, watch } = await site.open();
    try {
      const { toggle, reset, badge, badgeShows } = controls(page);
      const box = await page
        .getByTestId("auto-numbering-control")
        .boundingBox();
      assert.deepEqual(box, { x: 640 + 285, y: 15, width: 89, height: 45 });
      assert.equal(await tooltipOf(toggle), "Enable auto numbering");
      assert.equal(await badge.count(), 0);

      // Off: a click leaves the kit's own dot, and no marker.
      await page.mouse.click(400, 300);
      await until(
        async () => (await savedChats(page))[0].pages[0].elements.length === 1,
        "the freehand dot",
      );

      await toggle.click();
      assert.equal(
        await toggle.getAttribute("aria-label"),
        "Disable auto numbering",
      );
      await badgeShows("1");
      for (const [x, y] of [
        [500, 400],
        [600, 450],
        [700, 500],
      ]) {
        await page.mouse.click(x, y);
      }
      await badgeShows("4");
      const { stored, markers } = await untilMarkers(page, 3);
      assert.deepEqual(markers, [
        { at: [500, 400], text: "1", fontSize: 17 },
        { at: [600, 450], text: "2", fontSize: 17 },
        { at: [700, 500], text: "3", fontSize: 17 },
      ]);
      assert.equal(stored.nextAutoNumber, 4);
      const labels = stored.elements.filter(
        (/** @type {any} */ e) => e.type === "text",
      );
      assert.deepEqual(
        labels.map((/** @type {any} */ e) => [e.fontFamily, e.strokeColor]),
        Array(3).fill([5, "#FFFFFF"]),
        "labels in the canvas's own font, white",
      );
      assert.equal(
        await page.evaluate(() => document.fonts.check("20px Excalifont", "1")),
        true,
      );

      // Drag marker 1 away with the selection tool: it moves, nothing is added.
      await page.keyboard.press("v");
      await page.mouse.move(500, 400);
      await page.mouse.down();
      for (let i = 1; i <= 10; i++)
        await page.mouse.move(500 + i * 10, 400 - i * 15);
      await page.mouse.up();
      const moved = await until(async () => {
        const [chat] = await savedChats(page);
        const first = markersOf(chat.pages[0])[0];
        return first && first.at[0] !== 500 ? chat.pages[0] : null;
      }, "the marker to move");
      assert.deepEqual(
        markersOf(moved).map((m) => m.text),
        ["1", "2", "3"],
      );
      assert.equal(await badge.textContent(), "4");

      // Reset, then the end of a freehand stroke places the next: 1 again.
      await reset.click();
      await badgeShows("1");
      await page.keyboard.press("Escape");
      await page.keyboard.press("p");
      await drawStroke(page, 800, 300);
      await badgeShows("2");
      const after = await untilMarkers(page, 4);
      assert.deepEqual(after.markers[3], {
        at: [920, 360],
        text: "1",
        fontSize: 17,
      });
      assert.equal(after.stored.nextAutoNumber, 2);

      await toggle.click();
      await until(async () => (await badge.count()) === 0, "the badge to hide");
      await page.mouse.click(300, 600);
      assert.equal(markersOf((await savedChats(page))[0].pages[0]).length, 4);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("each page counts on its own, across page switches and a reload, which turns numbering off", async () => {
    const { context, page, watch } = await site.open();
    try {
      const { toggle, badge, badgeShows } = controls(page);
      await toggle.click();
      await page.mouse.click(500, 400);
      await page.mouse.click(600, 400);
      await badgeShows("3");

      await openSidebarPages(page);
      await page.getByRole("button", { name: "New page" }).click();
      await canvasReady(page);
      await badgeShows("1");
      await page.mouse.click(600, 500);
      await badgeShows("2");
      await untilMarkers(page, 1, 1);

      const [first] = await page
        .getByTestId("sidebar-pages")
        .getByRole("listitem")
        .all();
      await first?.click();
      await canvasReady(page);
      await badgeShows("3");
      await page.mouse.click(700, 400);
      const pageOne = await untilMarkers(page, 3);
      assert.deepEqual(
        pageOne.markers.map((m) => m.text),
        ["1", "2", "3"],
      );

      await page.reload({ waitUntil: "load" });
      await canvasReady(page);
      assert.equal(await tooltipOf(toggle), "Enable auto numbering");
      assert.equal(await badge.count(), 0);
      await page.mouse.click(500, 500);

      const [fresh, drawn] = await savedChats(page);
      assert.equal(markersOf(fresh.pages[0]).length, 0);
      assert.deepEqual(
        drawn.pages.map((/** @type {any} */ p) => [
          p.nextAutoNumber,
          markersOf(p).length,
        ]),
        [
          [4, 3],
          [2, 1],
        ],
      );

      // The stored page shows its own next number once it is open again.
      await toggle.click();
      await badgeShows("1");
      await page.getByTestId("sidebar-toggle-button").click();
      await page
        .getByTestId("sidebar-chats")
        .getByRole("listitem")
        .nth(1)
        .click();
      await canvasReady(page);
      await badgeShows("4");
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
