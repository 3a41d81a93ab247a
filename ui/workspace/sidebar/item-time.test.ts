import { describe, expect, it } from "vitest";
import { storedPage } from "../store/test-support";
import { formatItemTime } from "./item-time";
import { groupPagesByAge } from "./page-groups";

// Local dates: the runner's time zone decides which calendar day a time is on.
const at = (...parts: [number, number, number, number, number]) =>
  new Date(...parts).getTime();

describe("item times", () => {
  const now = at(2025, 2, 5, 20, 30);

  it.each([
    ["earlier today, afternoon", at(2025, 2, 5, 15, 7), "3:07 PM"],
    ["today just after midnight", at(2025, 2, 5, 0, 5), "12:05 AM"],
    ["yesterday", at(2025, 2, 4, 23, 59), "Mar 4"],
    ["another year", at(2023, 11, 25, 9, 0), "Dec 25"],
    ["a stored time that is not a number", Number.NaN, ""],
  ])("%s → %s", (_name, time, shown) => {
    expect(formatItemTime(time, now)).toBe(shown);
  });

  it("a page 23 hours old from the previous day is under Today but shows its date", () => {
    const morning = at(2025, 2, 5, 9, 0);
    const made = morning - 23 * 3_600_000;
    expect(new Date(made).getDate()).toBe(4);
    const page = storedPage("p", { timestamp: made });
    expect(groupPagesByAge([page], morning).map((g) => g.heading)).toEqual([
      "Today",
    ]);
    expect(formatItemTime(made, morning)).toBe("Mar 4");
  });
});
