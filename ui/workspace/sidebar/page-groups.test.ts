import { describe, expect, it } from "vitest";
import { storedPage } from "../store/test-support";
import { groupPagesByAge } from "./page-groups";

const DAY = 86_400_000;
const NOW = Date.UTC(2025, 2, 31, 12);

/** The group each page lands in, by heading, in the order shown. */
function grouping(pages: ReturnType<typeof storedPage>[]) {
  return groupPagesByAge(pages, NOW).map((g) => [
    g.heading,
    g.pages.map((p) => p.id),
  ]);
}

describe("grouping pages by age", () => {
  it.each([
    ["just made", 0, "Today"],
    ["a moment short of a day", DAY - 1, "Today"],
    ["exactly one day", DAY, "This Week"],
    ["a moment short of 7 days", 7 * DAY - 1, "This Week"],
    ["exactly 7 days", 7 * DAY, "This Month"],
    ["a moment short of 30 days", 30 * DAY - 1, "This Month"],
    ["exactly 30 days", 30 * DAY, "Older"],
    ["a year", 365 * DAY, "Older"],
    ["made in the future (clock moved)", -DAY, "Today"],
  ])("%s old → %s", (_name, age, heading) => {
    expect(grouping([storedPage("p", { timestamp: NOW - age })])).toEqual([
      [heading, ["p"]],
    ]);
  });

  it("shows groups in their fixed order, pinned pages only under Pinned, each in chat order", () => {
    const pages = [
      storedPage("old", { timestamp: NOW - 40 * DAY }),
      storedPage("pinned-old", { timestamp: NOW - 400 * DAY, isPinned: true }),
      storedPage("month", { timestamp: NOW - 8 * DAY }),
      storedPage("today-1", { timestamp: NOW - 2 * 3_600_000 }),
      storedPage("pinned-new", { timestamp: NOW, isPinned: true }),
      storedPage("today-2", { timestamp: NOW - 60_000 }),
    ];
    expect(grouping(pages)).toEqual([
      ["Pinned", ["pinned-old", "pinned-new"]],
      ["Today", ["today-1", "today-2"]],
      ["This Month", ["month"]],
      ["Older", ["old"]],
    ]);
  });
});
