import type { Page } from "../store/records";

const DAY_MS = 86_400_000;

export type PageGroupKey = "pinned" | "today" | "week" | "month" | "older";

export interface PageGroup {
  key: PageGroupKey;
  heading: string;
  pages: Page[];
}

const GROUPS: ReadonlyArray<Omit<PageGroup, "pages">> = [
  { key: "pinned", heading: "Pinned" },
  { key: "today", heading: "Today" },
  { key: "week", heading: "This Week" },
  { key: "month", heading: "This Month" },
  { key: "older", heading: "Older" },
];

function groupOf(page: Page, now: number): PageGroupKey {
  if (page.isPinned) return "pinned";
  const age = now - page.timestamp;
  if (age < DAY_MS) return "today";
  if (age < 7 * DAY_MS) return "week";
  if (age < 30 * DAY_MS) return "month";
  return "older";
}

/**
 * A chat's pages under their headings, in heading order, each group keeping
 * the chat's order; groups without pages are left out.
 */
export function groupPagesByAge(
  pages: readonly Page[],
  now: number,
): PageGroup[] {
  return GROUPS.map((group) => ({
    ...group,
    pages: pages.filter((page) => groupOf(page, now) === group.key),
  })).filter((group) => group.pages.length > 0);
}
