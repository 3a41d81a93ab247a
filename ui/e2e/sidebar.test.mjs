import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { standInActiveIds } from "./support/bridge.mjs";
import {
  DEADLINE_MS,
  canvasReady,
  drawStroke,
  savedChats,
  startWorkspaceSite,
  storedChats,
  tooltipOf,
  until,
} from "./support/workspace-page.mjs";

const DAY = 86_400_000;
const HOUR = 3_600_000;
// Within the last hour but never before midnight, so the item shows a time of day at any hour.
const earlierToday = () =>
  Math.max(
    1000,
    Math.min(HOUR, (Date.now() - new Date().setHours(0, 0, 0, 0)) / 2),
  );

/** @type {Awaited<ReturnType<typeof startWorkspaceSite>>} */
let site;

before(async () => {
  site = await startWorkspaceSite();
});

after(async () => {
  await site?.close();
});

/**
 * A stored page record, made `age` ms before now.
 * @param {string} id
 * @param {string} title
 * @param {number} age
 */
function page(id, title, age, isPinned = false) {
  return {
    id,
    title,
    timestamp: Date.now() - age,
    isPinned,
    elements: [],
    appState: {},
    nextAutoNumber: 1,
  };
}

/** Two stored chats: "Project B" with pages of four ages, and "Solo" with one. */
function seededChats() {
  return [
    {
      id: "chat_b",
      title: "Project B",
      timestamp: Date.now() - 2 * DAY,
      pages: [
        page("b1", "Kickoff", 40 * DAY),
        page("b2", "Sketch", 10 * DAY),
        page("b3", "Review", 3 * DAY),
        page("b4", "Notes", earlierToday()),
      ],
    },
    {
      id: "chat_a",
      title: "Solo",
      timestamp: Date.now() - 5 * DAY,
      pages: [page("a1", "Only page", 5 * DAY)],
    },
  ];
}

const seeded = () => ({
  storage: { excalidraw_chats: JSON.stringify(seededChats()) },
});

/** @param {number} time */
const monthAndDay = (time) =>
  new Intl.DateTimeFormat("en-US", { month: "short", day: "numeric" }).format(
    time,
  );

/** @param {import("playwright-core").Page} page */
async function openSidebar(page) {
  await page.getByTestId("sidebar-toggle-button").click();
  await until(
    async () =>
      (await page.getByTestId("sidebar").boundingBox())?.x === 0 ? true : null,
    "the panel to slide in",
  );
}

/**
 * What a list shows: each item's lines and whether it is the active one.
 * @param {import("playwright-core").Locator} list
 */
function listed(list) {
  return list.evaluate((el) =>
    [...el.querySelectorAll(".sidebar-item")].map((item) => ({
      lines: [
        ...item.querySelectorAll(".sidebar-item__title, .sidebar-item__meta"),
      ].map((line) => line.textContent),
      active: item.getAttribute("aria-current") === "true",
    })),
  );
}

/** @param {import("playwright-core").Page} page */
function chatItems(page) {
  return page.getByTestId("sidebar-chats").getByRole("listitem");
}

/** @param {import("playwright-core").Page} page */
function pageItems(page) {
  return page.getByTestId("sidebar-pages").getByRole("listitem");
}

/**
 * The groups of the pages list: shown heading and the page titles under it.
 * @param {import("playwright-core").Page} page
 */
function pageGroups(page) {
  return page.getByTestId("sidebar-pages").evaluate((el) =>
    [...el.querySelectorAll(".page-group")].map((group) => {
      const heading = /** @type {HTMLElement} */ (
        group.querySelector(".page-group__heading")
      );
      return [
        heading.innerText,
        [...group.querySelectorAll(".sidebar-item__title")].map(
          (t) => t.textContent,
        ),
      ];
    }),
  );
}

/** @param {import("playwright-core").Page} page */
const activeIds = async (page) => {
  const ids = await standInActiveIds(page);
  return [ids.activeChatId, ids.activePageId];
};

/**
 * Waits until the store holds these active ids (its writes answer later).
 * @param {import("playwright-core").Page} page
 * @param {string[]} ids
 */
const untilActive = (page, ids) =>
  until(
    async () => JSON.stringify(await activeIds(page)) === JSON.stringify(ids),
    `the active ids ${ids.join(", ")} stored`,
  );

/**
 * Deleted items go from the store after a short undo window (the app's own
 * window is tried in the app suite).
 * @param {import("playwright-core").Page} page
 */
const shortUndoWindow = (page) =>
  page.evaluate(() => {
    /** @type {any} */ (window).__inkveilUndoDeleteMs = 300;
  });

describe("sidebar", () => {
  it("slides in from the left and never shows beside the properties panel", async () => {
    const { context, page, watch } = await site.open();
    try {
      const toggle = page.getByTestId("sidebar-toggle-button");
      const panel = page.getByTestId("sidebar");
      const describeToggle = async () => ({
        tooltip: await tooltipOf(toggle),
        label: await toggle.getAttribute("aria-label"),
        tour: await toggle.getAttribute("data-tour"),
        box: await toggle.boundingBox(),
      });
      assert.deepEqual(await describeToggle(), {
        tooltip: "Open sidebar",
        label: "Open sidebar",
        tour: "tutorial-sidebar-toggle",
        box: { x: 20, y: 20, width: 45, height: 45 },
      });
      assert.deepEqual(await panel.boundingBox(), {
        x: -280,
        y: 0,
        width: 280,
        height: 800,
      });
      const propertiesPanel = page.locator(".excalidraw .App-menu__left");
      await propertiesPanel.waitFor({ state: "visible" });

      await openSidebar(page);
      await until(
        async () => (await toggle.boundingBox())?.x === 280,
        "the toggle to sit against the panel",
      );
      const open = await describeToggle();
      assert.equal(open.tooltip, "Close sidebar");
      assert.equal(open.label, "Close sidebar");
      await propertiesPanel.waitFor({ state: "hidden", timeout: DEADLINE_MS });
      assert.equal(await page.getByTestId("properties-button").count(), 0);

      await toggle.click();
      await until(
        async () => (await panel.boundingBox())?.x === -280,
        "the panel to slide out",
      );
      assert.equal(await tooltipOf(toggle), "Open sidebar");
      const properties = page.getByTestId("properties-button");
      assert.equal(await tooltipOf(properties), "Show properties");
      await properties.click();
      await propertiesPanel.waitFor({ state: "visible", timeout: DEADLINE_MS });
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("lists chats newest first; a new chat stays on the list, a chosen one opens its oldest page", async () => {
    const { context, page, watch } = await site.open(seeded());
    try {
      await openSidebar(page);
      const chats = await listed(page.getByTestId("sidebar-chats"));
      assert.equal(chats.length, 3);
      const [fresh, projectB, solo] = chats;
      assert.equal(fresh?.active, true);
      assert.match(fresh?.lines[0] ?? "", /^Chat /);
      assert.match(fresh?.lines[1] ?? "", /^\d{1,2}:\d{2}\s[AP]M$/);
      assert.equal(fresh?.lines[2], "1 page");
      const stored = seededChats();
      assert.deepEqual(projectB, {
        lines: ["Project B", monthAndDay(stored[0].timestamp), "4 pages"],
        active: false,
      });
      assert.deepEqual(solo?.lines, [
        "Solo",
        monthAndDay(stored[1].timestamp),
        "1 page",
      ]);

      await page.getByRole("button", { name: "New chat" }).click();
      await until(
        async () => (await chatItems(page).count()) === 4,
        "the new chat",
      );
      const afterNew = await listed(page.getByTestId("sidebar-chats"));
      assert.equal(afterNew[0]?.active, true, "the new chat is in front");
      assert.equal(await page.getByTestId("sidebar-pages").count(), 0);

      await chatItems(page).filter({ hasText: "Project B" }).click();
      await page.getByTestId("sidebar-pages").waitFor();
      await untilActive(page, ["chat_b", "b1"]);
      const active = (await listed(page.getByTestId("sidebar-pages"))).filter(
        (p) => p.active,
      );
      assert.deepEqual(
        active.map((p) => p.lines[0]),
        ["Kickoff"],
      );

      await page.getByRole("button", { name: "Back to chats" }).click();
      await page.getByTestId("sidebar-chats").waitFor();
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("renames by Enter or by leaving the field, trimmed; blank keeps the title and Escape cancels", async () => {
    const { context, page, watch } = await site.open(seeded());
    try {
      await openSidebar(page);
      const field = page.getByRole("textbox", { name: "Title" });
      const item = (/** @type {string} */ title) =>
        chatItems(page).filter({ hasText: title });
      const rename = async (/** @type {string} */ title) => {
        await item(title).getByRole("button", { name: "Rename" }).click();
        await until(
          () => field.evaluate((el) => el === document.activeElement),
          "the focused rename field",
        );
      };
      const titles = async () =>
        (await listed(page.getByTestId("sidebar-chats"))).map(
          (c) => c.lines[0],
        );
      const storedTitles = async () =>
        (await storedChats(page)).map((c) => c.title);

      await rename("Project B");
      assert.equal(await field.inputValue(), "Project B");
      assert.equal(
        await item("Project B").getByRole("button", { name: "Rename" }).count(),
        0,
        "no Rename button while editing",
      );
      await field.fill("  Launch plan  ");
      await field.press("Enter");
      await until(
        async () => (await titles())[1] === "Launch plan",
        "the Enter rename",
      );
      // This start's fresh chat is not stored (nothing is drawn on it).
      await until(
        async () => (await storedTitles())[0] === "Launch plan",
        "the rename stored",
      );

      // Choosing another item's Rename leaves the first field: that commits.
      await rename("Solo");
      await field.fill("Solo trip ");
      await rename("Launch plan");
      assert.equal(await field.count(), 1, "one item edited at a time");
      assert.equal((await titles())[2], "Solo trip");
      await field.fill("   ");
      await page.getByRole("heading", { name: "Chats" }).click();
      await field.waitFor({ state: "detached" });
      assert.equal((await titles())[1], "Launch plan", "blank keeps the title");

      await rename("Solo trip");
      await field.fill("Never mind");
      await field.press("Escape");
      await field.waitFor({ state: "detached" });
      assert.deepEqual((await titles()).slice(1), ["Launch plan", "Solo trip"]);
      await until(
        async () => (await storedTitles()).join() === "Launch plan,Solo trip",
        "both renames stored",
      );

      // None of it chose a chat or left the chats list.
      const [fresh] = await listed(page.getByTestId("sidebar-chats"));
      assert.equal(fresh?.active, true);
      assert.equal(await page.getByTestId("sidebar-pages").count(), 0);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("groups pages by age, pins without choosing, and never deletes the last page or chat", async () => {
    const { context, page, watch } = await site.open(seeded());
    try {
      await shortUndoWindow(page);
      await openSidebar(page);
      await chatItems(page).filter({ hasText: "Project B" }).click();
      await page.getByTestId("sidebar-pages").waitFor();
      assert.deepEqual(await pageGroups(page), [
        ["TODAY", ["Notes"]],
        ["THIS WEEK", ["Review"]],
        ["THIS MONTH", ["Sketch"]],
        ["OLDER", ["Kickoff"]],
      ]);
      const notes = pageItems(page).filter({ hasText: "Notes" });
      assert.match(
        (await notes.locator(".sidebar-item__meta").textContent()) ?? "",
        /^\d{1,2}:\d{2}\s[AP]M$/,
      );

      await pageItems(page)
        .filter({ hasText: "Kickoff" })
        .getByRole("button", { name: "Pin" })
        .click();
      await notes.getByRole("button", { name: "Pin" }).click();
      await until(
        async () => (await pageGroups(page)).length === 3,
        "two pages pinned",
      );
      assert.deepEqual(await pageGroups(page), [
        ["PINNED", ["Kickoff", "Notes"]],
        ["THIS WEEK", ["Review"]],
        ["THIS MONTH", ["Sketch"]],
      ]);
      await untilActive(page, ["chat_b", "b1"]);
      const stored = (await storedChats(page)).find((c) => c.id === "chat_b");
      assert.deepEqual(
        stored.pages.map((/** @type {any} */ p) => p.isPinned),
        [true, false, false, true],
      );
      await pageItems(page)
        .filter({ hasText: "Notes" })
        .getByRole("button", { name: "Unpin" })
        .click();
      await until(
        async () => (await pageGroups(page))[1]?.[0] === "TODAY",
        "the unpinned page back under Today",
      );

      // Deleting the active page opens the oldest one left.
      await pageItems(page)
        .filter({ hasText: "Kickoff" })
        .getByRole("button", { name: "Delete" })
        .click();
      await until(
        async () => (await pageItems(page).count()) === 3,
        "the page removed",
      );
      await untilActive(page, ["chat_b", "b2"]);

      // "Solo" has one page: its Delete does nothing.
      await page.getByRole("button", { name: "Back to chats" }).click();
      await chatItems(page).filter({ hasText: "Solo" }).click();
      await page.getByTestId("sidebar-pages").waitFor();
      await pageItems(page).getByRole("button", { name: "Delete" }).click();
      assert.equal(await pageItems(page).count(), 1);
      assert.equal(
        (await storedChats(page)).find((c) => c.id === "chat_a").pages.length,
        1,
      );

      // Down to one chat, whose Delete then does nothing.
      await page.getByRole("button", { name: "Back to chats" }).click();
      for (const title of ["Project B", "Solo"]) {
        await chatItems(page)
          .filter({ hasText: title })
          .getByRole("button", { name: "Delete" })
          .click();
      }
      await until(
        async () => (await chatItems(page).count()) === 1,
        "one chat left",
      );
      await chatItems(page).getByRole("button", { name: "Delete" }).click();
      assert.equal(await chatItems(page).count(), 1);
      // The chat left is this start's fresh one, stored once something is drawn on it.
      await until(
        async () => (await storedChats(page)).length === 0,
        "the deleted chats gone from the store once their undo window passed",
      );
      assert.equal(await chatItems(page).count(), 1);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });

  it("switching pages and back brings each page's drawing, tool and colour back", async () => {
    const { context, page, watch } = await site.open();
    try {
      // Page one: a red stroke, then the rectangle tool in blue, unused.
      await drawStroke(page);
      await page
        .locator("label", { has: page.getByTestId("toolbar-rectangle") })
        .click();
      await page.getByTestId("color-top-pick-#1971c2").first().click();

      await openSidebar(page);
      await chatItems(page).first().click();
      await page.getByRole("button", { name: "New page" }).click();
      await until(
        async () => (await pageItems(page).count()) === 2,
        "the new page",
      );
      await canvasReady(page);
      await drawStroke(page, 700, 300);
      await drawStroke(page, 700, 500);

      /** What the canvas now shows, as the quit hook saves it. */
      const shown = async () => {
        const [chat] = await savedChats(page);
        const [pageId] = (await activeIds(page)).slice(1);
        const p = chat.pages.find((/** @type {any} */ x) => x.id === pageId);
        return {
          strokes: p.elements.map((/** @type {any} */ e) => e.strokeColor),
          tool: p.appState.activeTool.type,
          colour: p.appState.currentItemStrokeColor,
          width: p.appState.currentItemStrokeWidth,
        };
      };
      const toolChecked = (/** @type {string} */ tool) =>
        page.getByTestId(`toolbar-${tool}`).isChecked();

      const [first, second] = await pageItems(page).all();
      for (let round = 0; round < 2; round++) {
        await first?.click();
        await canvasReady(page);
        await until(async () => toolChecked("rectangle"), "page one's tool");
        assert.deepEqual(await shown(), {
          strokes: ["#ff0000"],
          tool: "rectangle",
          colour: "#1971c2",
          width: 1,
        });
        await second?.click();
        await canvasReady(page);
        await until(async () => toolChecked("freedraw"), "page two's tool");
        assert.deepEqual(await shown(), {
          strokes: ["#ff0000", "#ff0000"],
          tool: "freedraw",
          colour: "#ff0000",
          width: 1,
        });
      }
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
  it("keeps the item buttons clear of the title and of the rename field's focus ring", async () => {
    const chats = seededChats();
    chats[0].title =
      "A chat title long enough to run far past the sidebar edge";
    const { context, page, watch } = await site.open({
      storage: { excalidraw_chats: JSON.stringify(chats) },
    });
    try {
      await canvasReady(page);
      await openSidebar(page);
      const item = page
        .getByTestId("sidebar-chats")
        .locator(".sidebar-item")
        .first();
      await item.hover();
      const gap = async () =>
        (await item.evaluate((el) => {
          const buttons = el.querySelector(".sidebar-item__buttons");
          const text = el.querySelector(".sidebar-item__title, .title-field");
          if (!buttons || !text) return null;
          // The field's focus ring is 2 px wide outside its box.
          const ring = text.matches(".title-field") ? 2 : 0;
          return (
            buttons.getBoundingClientRect().left -
            (text.getBoundingClientRect().right + ring)
          );
        })) ?? -1;
      assert.ok((await gap()) >= 0, `title against buttons: ${await gap()}`);
      await item.getByRole("button", { name: "Rename" }).click();
      await item.locator(".title-field").waitFor();
      await item.hover();
      assert.ok((await gap()) >= 0, `field against buttons: ${await gap()}`);
      assert.deepEqual(await watch.problems(), []);
    } finally {
      await context.close();
    }
  });
});
