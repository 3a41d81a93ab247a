export interface Page {
  id: string;
  title: string;
  timestamp: number;
  isPinned: boolean;
  elements: readonly unknown[];
  appState: Record<string, unknown>;
  nextAutoNumber: number;
}

export interface Chat {
  id: string;
  title: string;
  timestamp: number;
  pages: Page[];
}

const titleFormat = new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
  hour: "numeric",
  minute: "2-digit",
  hour12: true,
});

/** Like "Mar 5, 3:07 PM", in the platform's own en-US rendering. */
export function formatTitleTime(time: number): string {
  return titleFormat.format(new Date(time));
}

/** prefix_<ms>_<up to nine base-36 characters> */
export function makeId(prefix: "chat" | "page", time: number): string {
  return `${prefix}_${time}_${Math.random().toString(36).substring(2, 11)}`;
}

export function createPage(): Page {
  const time = Date.now();
  return {
    id: makeId("page", time),
    title: `Drawing ${formatTitleTime(time)}`,
    timestamp: time,
    isPinned: false,
    elements: [],
    appState: {},
    nextAutoNumber: 1,
  };
}

export function createChat(pages: Page[] = [createPage()]): Chat {
  const time = Date.now();
  return {
    id: makeId("chat", time),
    title: `Chat ${formatTitleTime(time)}`,
    timestamp: time,
    pages,
  };
}
